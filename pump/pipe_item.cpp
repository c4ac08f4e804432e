#include "pump/pipe_item.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

void FormatPipeItem(char* buf, int state, double pos) {
  int n = std::snprintf(buf, PIPE_ITEM_BUFFER, "%d %0.4f", state, pos);
  if (n < 0 || static_cast<std::size_t>(n) >= PIPE_ITEM_BUFFER) {
    std::snprintf(buf, PIPE_ITEM_BUFFER, "%d %.17g", state, pos);
  }
}

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where strtod has found a number at p, whether %lf takes it too. %lf reads on as long as the text
// could still become a number and fails when it cannot: after "0x" with neither a hex digit nor a
// point, and within "infinity" past "inf". (A cut-off exponent, "1e+", it gives back, as strtod does.)
bool ScanfTakesFloat(const char* p) {
  if (*p == '+' || *p == '-') ++p;
  if (p[0] == '0' && Lower(p[1]) == 'x') return IsHexDigit(p[2]) || p[2] == '.';
  const char* word = "infinity";
  int matched = 0;
  while (word[matched] && Lower(p[matched]) == word[matched]) ++matched;
  return matched <= 3 || matched == 8;
}

}  // namespace

void ParsePipeItem(const char* text, int* state, double* pos) {
  // strtoll and strtod skip blanks as %d and %lf do, but report overflow instead of leaving it undefined;
  // the position is taken only where %lf would take it.
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
  *state = static_cast<int>(value);

  const char* rest = end;
  while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  double position = std::strtod(rest, &end);
  if (end == rest || !ScanfTakesFloat(rest)) return;
  *pos = position;
}
