#include "sim/files/host_items.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/world/vessel.h"

namespace sim {
namespace {

const double kDegree = 3.14159265358979323846 / 180.0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// A finite number at p, ending at a blank, ':' or the end.
bool ReadNumber(const char*& p, double* out) {
  p = SkipBlanks(p);
  char* end = nullptr;
  double value = std::strtod(p, &end);
  if (end == p || !std::isfinite(value)) return false;
  if (*end && !IsBlank(*end)) return false;
  *out = value;
  p = end;
  return true;
}

bool ReadVector(const char* p, double limit, Vec3* v) {
  if (!ReadNumber(p, &v->x) || !ReadNumber(p, &v->y) || !ReadNumber(p, &v->z)) return false;
  if (std::fabs(v->x) > limit || std::fabs(v->y) > limit || std::fabs(v->z) > limit) return false;
  return *SkipBlanks(p) == '\0';
}

std::string LimitText(double limit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", limit);
  return buf;
}

bool ReadLevels(const char* p, std::vector<std::pair<int, double>>* levels) {
  p = SkipBlanks(p);
  if (!*p) return false;
  while (*p) {
    char* end = nullptr;
    errno = 0;
    long index = std::strtol(p, &end, 10);
    if (end == p || *end != ':' || errno == ERANGE || index < 0 || index > 1000) return false;
    p = end + 1;
    char* vend = nullptr;
    double fraction = std::strtod(p, &vend);
    if (vend == p || !(fraction >= 0.0 && fraction <= 1.0)) return false;
    if (*vend && !IsBlank(*vend)) return false;
    levels->emplace_back(static_cast<int>(index), fraction);
    p = SkipBlanks(vend);
  }
  return true;
}

// The key at the start of line, if it is followed by a blank or the end.
bool HasKey(const char* line, const char* key) {
  std::size_t n = std::strlen(key);
  return std::strncmp(line, key, n) == 0 && (line[n] == '\0' || IsBlank(line[n]));
}

std::string Number(double v) {
  if (std::fabs(v) < 5e-7) v = 0.0;  // no "-0.000000" in saved files
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

std::string Vector(Vec3 v) { return Number(v.x) + " " + Number(v.y) + " " + Number(v.z); }

}  // namespace

HostItemKind ParseHostItem(const char* line, HostItem* item, std::string* error) {
  struct VectorKey {
    const char* key;
    HostItemKind kind;
    double limit;  // of each component
    const char* unit;
  };
  static const VectorKey kVectorKeys[] = {{"POS", HostItemKind::kPos, kMaxPositionM, "m"},
                                          {"VEL", HostItemKind::kVel, kMaxVelocityMS, "m/s"},
                                          {"ATT", HostItemKind::kAtt, kMaxAttitudeDeg, "deg"},
                                          {"VROT", HostItemKind::kVrot, kMaxTurnRateDegS, "deg/s"}};
  for (const VectorKey& k : kVectorKeys) {
    if (!HasKey(line, k.key)) continue;
    if (!ReadVector(line + std::strlen(k.key), k.limit, &item->v)) {
      *error = std::string(k.key) + " needs three numbers from -" + LimitText(k.limit) + " to " +
               LimitText(k.limit) + " " + k.unit;
      return HostItemKind::kMalformed;
    }
    return item->kind = k.kind;
  }
  if (HasKey(line, "PRPLEVEL")) {
    if (!ReadLevels(line + 8, &item->levels)) {
      *error = "PRPLEVEL needs INDEX:FRACTION pairs with a fraction from 0 to 1";
      return HostItemKind::kMalformed;
    }
    return item->kind = HostItemKind::kPrpLevel;
  }
  if (HasKey(line, "DOCKED")) {
    const char* p = SkipBlanks(line + 6);
    const char* end = p;
    while (*end && !IsBlank(*end)) ++end;
    if (end == p || *SkipBlanks(end)) {
      *error = "DOCKED needs one vessel name";
      return HostItemKind::kMalformed;
    }
    item->name.assign(p, end);
    return item->kind = HostItemKind::kDocked;
  }
  return HostItemKind::kNone;
}

void ApplyHostItem(const HostItem& item, Vessel* vessel) {
  switch (item.kind) {
    case HostItemKind::kPos: vessel->mutable_state().pos = item.v; break;
    case HostItemKind::kVel: vessel->mutable_state().vel = item.v; break;
    case HostItemKind::kAtt: vessel->mutable_state().rot = RotationFromEuler(item.v); break;
    case HostItemKind::kVrot: vessel->mutable_state().vrot = item.v * kDegree; break;
    case HostItemKind::kPrpLevel:
      for (const auto& [index, fraction] : item.levels) {
        if (index < static_cast<int>(vessel->resources.size())) {
          PropellantResource& r = *vessel->resources[static_cast<std::size_t>(index)];
          r.mass = r.max_mass * fraction;
        }
      }
      vessel->Wake();  // the tanks' mass is the vessel's
      break;
    case HostItemKind::kDocked: vessel->docked_name = item.name; break;
    default: break;
  }
}

void WriteHostItems(const Vessel& vessel, ScenarioWriter* writer) {
  writer->Write("POS", Vector(vessel.state().pos));
  writer->Write("VEL", Vector(vessel.state().vel));
  writer->Write("ATT", Vector(EulerFromRotation(vessel.state().rot)));
  writer->Write("VROT", Vector(vessel.state().vrot * (1.0 / kDegree)));
  if (!vessel.resources.empty()) {
    std::string levels;
    for (std::size_t i = 0; i < vessel.resources.size(); ++i) {
      const PropellantResource& r = *vessel.resources[i];
      double fraction = r.max_mass > 0 ? r.mass / r.max_mass : 0.0;
      if (!levels.empty()) levels += " ";
      levels += std::to_string(i) + ":" + Number(fraction);
    }
    writer->Write("PRPLEVEL", levels);
  }
  if (vessel.docked_to()) writer->Write("DOCKED", vessel.docked_to()->name());
}

// R = Rx(a) Ry(b) Rz(c), taking vessel-frame vectors to the global frame.
Mat3 RotationFromEuler(Vec3 degrees) {
  double a = degrees.x * kDegree, b = degrees.y * kDegree, c = degrees.z * kDegree;
  double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c), sc = std::sin(c);
  Mat3 m;
  m.r0 = {cb * cc, -cb * sc, sb};
  m.r1 = {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb};
  m.r2 = {sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb};
  return m;
}

Vec3 EulerFromRotation(const Mat3& m) {
  double sb = m.r0.z < -1 ? -1 : (m.r0.z > 1 ? 1 : m.r0.z);
  double b = std::asin(sb);
  double a, c;
  if (std::fabs(sb) > 0.9999999) {  // gimbal lock: put the whole turn into a
    c = 0;
    a = std::atan2(m.r2.y, m.r1.y);
  } else {
    a = std::atan2(-m.r1.z, m.r2.z);
    c = std::atan2(-m.r0.y, m.r0.x);
  }
  return Vec3{a, b, c} * (1.0 / kDegree);
}

}  // namespace sim
