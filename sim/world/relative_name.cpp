/*
 * Judges a name by its length, ends and forbidden pairs, then holds each character against an
 * allow list, so backslash, colon and space fail without being named.
 */
#include "sim/world/relative_name.h"

namespace sim {

namespace {
constexpr size_t kMaxNameLength = 200;
}  // namespace

bool IsSafeRelativeName(const std::string& name, bool allow_dot) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.front() == '/' || name.back() == '/') return false;
  // With allow_dot "a.b" passes, but "a..b" fails too.
  if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '/' || (allow_dot && c == '.');
    if (!ok) return false;
  }
  return true;
}

}  // namespace sim
