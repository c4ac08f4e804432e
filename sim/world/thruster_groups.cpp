/*
 * Levels reach a vessel's thrusters through one place here, SetThrusterLevel, so that its lit set
 * agrees with the levels stored. SetGroupLevel clamps once and then writes member by member, and
 * GroupLevel reads the same members back. The name functions share one table, indexed by type less
 * kFirstNamed, so a name and its type convert both ways.
 */
#include "sim/world/thruster_groups.h"

#include <cctype>

#include "sim/world/vessel.h"

namespace sim {
namespace {

const int kFirstNamed = THGROUP_ATT_PITCHUP;
const int kLastNamed = THGROUP_ATT_BACK;

// In type order from kFirstNamed.
const char* const kNames[] = {"pitchup", "pitchdown", "yawleft", "yawright", "bankleft", "bankright",
                              "right",   "left",      "up",      "down",     "forward",  "back"};
static_assert(sizeof kNames / sizeof kNames[0] == kLastNamed - kFirstNamed + 1, "one name per type");

// Only a is lowered, so b must be lower case already. Both must end together: "u" does not match
// "up".
bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

void SetThrusterLevel(Vessel& vessel, Thruster& thruster, double level) {
  thruster.level = level;
  // From index 64 on there is no bit to shift to, and such a shift would be undefined. These
  // thrusters share one flag, which a level of zero leaves alone because another of them may still
  // be lit.
  if (thruster.index >= 64) {
    if (level > 0) vessel.mutable_lit().beyond = true;
    return;
  }
  const std::uint64_t bit = std::uint64_t{1} << thruster.index;
  if (level > 0) {
    vessel.mutable_lit().first |= bit;
  } else {
    vessel.mutable_lit().first &= ~bit;
  }
}

bool SetGroupLevel(Vessel& vessel, THGROUP_TYPE type, double level) {
  const ThrusterGroup* group = vessel.FindGroup(type);
  if (!group) return false;
  double clamped = level > 0 ? (level < 1 ? level : 1) : 0;
  for (std::uint32_t i : *group->members) SetThrusterLevel(vessel, *vessel.thrusters[i], clamped);
  return true;
}

double GroupLevel(const Vessel& vessel, const ThrusterGroup& group) {
  const std::vector<std::uint32_t>& members = *group.members;
  if (members.empty()) return 0.0;
  const double first = vessel.thrusters[members.front()]->level;
  bool same = true;
  double sum = 0;
  for (std::uint32_t i : members) {
    const double level = vessel.thrusters[i]->level;
    same = same && level == first;
    sum += level;
  }
  // A sum divided back can miss the level by an ulp; equal members give theirs as it stands.
  return same ? first : sum / static_cast<double>(members.size());
}

const char* ThrusterGroupName(THGROUP_TYPE type) {
  int n = static_cast<int>(type);
  return n >= kFirstNamed && n <= kLastNamed ? kNames[n - kFirstNamed] : nullptr;
}

int ThrusterGroupFromName(const std::string& name) {
  for (int n = kFirstNamed; n <= kLastNamed; ++n) {
    if (SameIgnoringCase(name, kNames[n - kFirstNamed])) return n;
  }
  // Two digits are enough for 14 and keep n far from overflow. "07" gives 7, while "15" is out of
  // range and gives 0.
  if (name.empty() || name.size() > 2) return 0;
  int n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= kFirstNamed && n <= kLastNamed ? n : 0;
}

}  // namespace sim
