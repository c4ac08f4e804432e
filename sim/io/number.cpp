#include "sim/io/number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

// Plain decimals ("12", "0.001", "999.9995"), the most a script or scenario holds, read without
// from_chars: digits w < 2^53 and p <= 22 places after the point make w and 10^p exact doubles, so
// the one division w / 10^p is the correctly rounded value, the same double from_chars gives.
// False for anything else, which from_chars reads.
bool ReadPlainDecimal(const char* first, const char* last, double* out) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
  constexpr long kMaxDigits = 19;  // no overflow of 64 bits
  if (last - first > kMaxDigits + 1) return false;
  std::uint64_t digits = 0;
  const char* p = first;
  while (p != last && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  const long whole = p - first;
  if (whole == 0) return false;
  long places = 0;
  if (p != last) {
    if (*p != '.') return false;
    const char* fraction = ++p;
    while (p != last && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    places = p - fraction;
    if (p != last || places == 0) return false;
  }
  if (whole + places > kMaxDigits || digits >= kExact || places > 22) return false;
  *out = static_cast<double>(digits) / kPowersOfTen[places];
  return true;
}

}  // namespace

bool ReadNumber(std::string_view token, const NumberRule& rule, double* out) {
  const char* first = token.data();
  const char* last = first + token.size();
  if (!SkipPlus(first, last, rule.plus_sign) || first == last) return false;
  double v = 0;
  if (ReadPlainDecimal(first, last, &v)) {
    *out = v;
    return true;
  }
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
