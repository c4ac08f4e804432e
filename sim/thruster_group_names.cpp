#include "sim/thruster_group_names.h"

#include <cstring>

namespace sim {
namespace {

constexpr int kFirstType = 3;
constexpr int kLastType = 14;
// Indexed by type - kFirstType, in the order of THGROUP_TYPE.
constexpr const char* kNames[] = {"pitchup", "pitchdown", "yawleft", "yawright", "bankleft", "bankright",
                                  "right",   "left",      "up",      "down",     "forward",  "back"};
static_assert(sizeof kNames / sizeof kNames[0] == kLastType - kFirstType + 1, "one name a type");

// ASCII only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const std::string& text, const char* name) {
  if (text.size() != std::strlen(name)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != name[i]) return false;
  }
  return true;
}

}  // namespace

int ThrusterGroupFromName(const std::string& name) {
  // Exactly "3".."14": plain digits, no sign, no leading zero.
  if (!name.empty() && name.size() <= 2 && name[0] != '0' &&
      name.find_first_not_of("0123456789") == std::string::npos) {
    int value = 0;
    for (char c : name) value = value * 10 + (c - '0');
    return value >= kFirstType && value <= kLastType ? value : 0;
  }
  for (int type = kFirstType; type <= kLastType; ++type) {
    if (EqualsIgnoringCase(name, kNames[type - kFirstType])) return type;
  }
  return 0;
}

const char* ThrusterGroupName(int type) {
  return type >= kFirstType && type <= kLastType ? kNames[type - kFirstType] : nullptr;
}

}  // namespace sim
