#include "sim/io/number.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Past an allowed '+'; false for a sign the rule refuses or a second sign after it. from_chars takes
// no '+' and would take a '-' after it.
bool SkipPlus(const char*& first, const char* last, bool allowed) {
  if (first == last || *first != '+') return true;
  if (!allowed) return false;
  ++first;
  return first != last && *first != '-';
}

}  // namespace

bool ReadNumber(std::string_view token, const NumberRule& rule, double* out) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (!SkipPlus(first, last, rule.plus_sign) || first == last) return false;
  double v = 0;
  const auto result = std::from_chars(first, last, v);
  if (result.ec != std::errc() || result.ptr != last) return false;
  if (rule.finite_only && !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ReadInteger(std::string_view token, long long min, long long max, const IntegerRule& rule, long long* out) {
  const char* first = token.data();
  const char* last = first + token.size();
  int base = 10;
  if (rule.hex && token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    first += 2;
    base = 16;
    if (!IsHexDigit(*first)) return false;  // from_chars would take a '-' here
  } else {
    if (!SkipPlus(first, last, rule.plus_sign) || first == last) return false;
    if (*first == '-' && !rule.minus_sign) return false;
  }
  long long v = 0;
  const auto result = std::from_chars(first, last, v, base);
  if (result.ec != std::errc() || result.ptr != last || v < min || v > max) return false;
  *out = v;
  return true;
}

std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace sim
