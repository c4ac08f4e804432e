#include "pump/pipe_item.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

void FormatPipeItem(char* buf, int state, double pos) {
  int n = std::snprintf(buf, PIPE_ITEM_BUFFER, "%d %0.4f", state, pos);
  if (n < 0 || static_cast<std::size_t>(n) >= PIPE_ITEM_BUFFER) {
    std::snprintf(buf, PIPE_ITEM_BUFFER, "%d %.17g", state, pos);
  }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How many characters of word (lower case) p starts with, in any case.
int Matched(const char* p, const char* word) {
  int n = 0;
  while (word[n] && Lower(p[n]) == word[n]) ++n;
  return n;
}

// Digits, then an optional point and more digits; how many digits in all.
const char* Mantissa(const char* p, bool (*digit)(char), int* digits) {
  *digits = 0;
  for (; digit(*p); ++p) ++*digits;
  if (*p == '.') {
    for (++p; digit(*p); ++p) ++*digits;
  }
  return p;
}

// An exponent letter, an optional sign and digits. Sets *whole to false when the text stops inside it.
const char* Exponent(const char* p, char letter, bool* whole) {
  if (Lower(*p) != letter) return p;
  ++p;
  if (*p == '+' || *p == '-') ++p;
  if (!IsDigit(*p)) {
    *whole = false;
    return p;
  }
  while (IsDigit(*p)) ++p;
  return p;
}

// The input item of %lf at p: the longest text that is a number or could still become one. Its end,
// and in *whole whether it is a number itself.
const char* FloatItem(const char* p, bool* whole) {
  if (*p == '+' || *p == '-') ++p;
  *whole = true;
  int digits = 0;
  if (Lower(*p) == 'i') {
    int n = Matched(p, "infinity");
    *whole = n == 3 || n == 8;
    return p + n;
  }
  if (Lower(*p) == 'n') {
    int n = Matched(p, "nan");
    if (n < 3 || p[3] != '(') {
      *whole = n == 3;
      return p + n;
    }
    const char* q = p + 4;
    while (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_') ++q;
    *whole = *q == ')';
    return *whole ? q + 1 : q;
  }
  if (p[0] == '0' && Lower(p[1]) == 'x') {
    const char* q = Mantissa(p + 2, IsHexDigit, &digits);
    if (digits == 0) {
      *whole = false;
      return q;
    }
    return Exponent(q, 'p', whole);
  }
  const char* q = Mantissa(p, IsDigit, &digits);
  if (digits == 0) {
    *whole = false;
    return q;
  }
  return Exponent(q, 'e', whole);
}

}  // namespace

void ParsePipeItem(const char* text, int* state, double* pos) {
  // strtoll skips blanks as %d does, but reports overflow instead of leaving it undefined.
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
  *state = static_cast<int>(value);

  const char* rest = end;
  while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  bool whole = false;
  const char* item_end = FloatItem(rest, &whole);
  if (!whole) return;
  // Infinities and NaNs are made here: not every C library's strtod reads them.
  const char* unsigned_part = (*rest == '+' || *rest == '-') ? rest + 1 : rest;
  double sign = *rest == '-' ? -1.0 : 1.0;
  if (Lower(*unsigned_part) == 'i') {
    *pos = sign * HUGE_VAL;
  } else if (Lower(*unsigned_part) == 'n') {
    *pos = std::copysign(NAN, sign);
  } else {
    double position = std::strtod(rest, &end);
    if (end != item_end) return;
    *pos = position;
  }
}
