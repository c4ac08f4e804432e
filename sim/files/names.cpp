/*
 * Checks names character by character against a fixed ASCII set, after their length and, for
 * vessels, their first character.
 */
#include "sim/files/names.h"

namespace sim {

namespace {

// Plain ranges, unlike isalnum, do not depend on the locale.
bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsValidClassName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!IsLetterOrDigit(c) && c != '_' && c != '-') return false;
  }
  return true;
}

bool IsValidVesselName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    if (!IsLetterOrDigit(c) && c != '_' && c != '-' && c != '.' && c != '+') return false;
  }
  return true;
}

}  // namespace sim
