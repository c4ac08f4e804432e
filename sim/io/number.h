// The one number reader of the host's input files and command line. A number is a whole token:
// no blanks around it, nothing after it. Decimal only ("1", "-2.5", "3e-4"; "inf" and "nan" where a
// rule takes them), a '+' where the rule allows it but never "+-", and a value a double or the
// integer's range cannot hold (too large, or so small it would read as 0) is no number. What each
// reader accepts besides is its rule, named where the reader is.
#pragma once

#include <string>
#include <string_view>

namespace sim {

struct NumberRule {
  bool plus_sign = true;    // "+5" reads as 5
  bool finite_only = true;  // "inf" and "nan" are refused
};

struct IntegerRule {
  bool plus_sign = true;   // "+5"
  bool minus_sign = true;  // "-5" (and "-0")
  bool hex = false;        // "0x1F" too, unsigned
};

bool ReadNumber(std::string_view token, const NumberRule& rule, double* out);
// A number as messages show it: at most six significant digits ("%g").
std::string ShortNumber(double value);
// An integer in [min, max].
bool ReadInteger(std::string_view token, long long min, long long max, const IntegerRule& rule, long long* out);

}  // namespace sim
