/*
 * Reads a vessel's state from the lines of a scenario file and writes it back under the same keys.
 * ParseHostItem checks a line and fills a HostItem without touching a vessel; ApplyHostItem then
 * puts that item into the vessel, and WriteHostItems goes the other way. Attitude and turn rate
 * are in degrees in the text and are converted on both paths, so a change to one needs the same
 * change to the other. The small readers move a pointer along a NUL-terminated line and stop at
 * its end.
 */
#include "sim/files/host_items.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/io/number.h"
#include "sim/world/angles.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The NUL is no blank, so this stops at the end of the line.
const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The token at p, up to a blank or the end; p moves past it.
std::string_view NextToken(const char*& p) {
  p = SkipBlanks(p);
  const char* start = p;
  while (*p && !IsBlank(*p)) ++p;
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

// A host item's numbers: finite, a '+' allowed, each a token of its own.
bool ReadNumber(const char*& p, double* out) { return sim::ReadNumber(NextToken(p), NumberRule{}, out); }

// All three components are bounded, the limit itself allowed. *v may be partly filled when this
// fails.
bool ReadVector(const char* p, double limit, Vec3* v) {
  if (!ReadNumber(p, &v->x) || !ReadNumber(p, &v->y) || !ReadNumber(p, &v->z)) return false;
  if (std::fabs(v->x) > limit || std::fabs(v->y) > limit || std::fabs(v->z) > limit) return false;
  // A fourth token makes the line malformed: "1 2 3 4" fails here.
  return *SkipBlanks(p) == '\0';
}

std::string LimitText(double limit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", limit);
  return buf;
}

// Pairs are appended, so *levels should come in empty; after a failure it still holds the pairs
// read before the bad one.
bool ReadLevels(const char* p, std::vector<std::pair<int, double>>* levels) {
  p = SkipBlanks(p);
  if (!*p) return false;
  while (*p) {
    // INDEX:LEVEL, the index 0..1000 and the level 0..1.
    const std::string_view token = NextToken(p);
    const std::size_t colon = token.find(':');
    long long index = 0;
    double fraction = 0;
    // "0:0.5" gives index 0 and fraction 0.5; a token without a colon, such as "0.5", is refused
    // by the first test, before anything is cut from it.
    if (colon == std::string_view::npos || !ReadInteger(token.substr(0, colon), 0, 1000, IntegerRule{}, &index) ||
        !sim::ReadNumber(token.substr(colon + 1), NumberRule{}, &fraction) || !(fraction >= 0.0 && fraction <= 1.0)) {
      return false;
    }
    levels->emplace_back(static_cast<int>(index), fraction);
    p = SkipBlanks(p);
  }
  return true;
}

// The key at the start of line, if it is followed by a blank or the end.
bool HasKey(const char* line, const char* key) {
  std::size_t n = std::strlen(key);
  // A match means the line has at least n characters, so line[n] can be read; "POSITION" is not
  // POS because line[3] is 'I'.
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

// Go by the return value: item->kind is set only on success, and a malformed line may have changed
// other fields of *item already.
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
      *error = std::string(k.key) + " needs three numbers from -" + LimitText(k.limit) + " to " + LimitText(k.limit) +
               " " + k.unit;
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
        // The parser cannot know how many tanks a vessel has, so an index past them is skipped
        // here. Of two pairs with the same index the later one wins.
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
  // Without tanks no line is written, since ReadLevels refuses an empty list.
  if (!vessel.resources.empty()) {
    std::string levels;
    for (std::size_t i = 0; i < vessel.resources.size(); ++i) {
      const PropellantResource& r = *vessel.resources[i];
      // A first tank holding 150 of 600 is written as "0:0.250000"; one with no capacity gives 0
      // instead of a division by zero.
      double fraction = r.max_mass > 0 ? r.mass / r.max_mass : 0.0;
      if (!levels.empty()) levels += " ";
      levels += std::to_string(i) + ":" + Number(fraction);
    }
    writer->Write("PRPLEVEL", levels);
  }
  if (vessel.docked_to()) writer->Write("DOCKED", vessel.docked_to()->name());
}

}  // namespace sim
