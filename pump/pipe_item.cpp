#include "pump/pipe_item.h"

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

void ParsePipeItem(const char* text, int* state, double* pos) {
  // strtoll and strtod skip blanks as %d and %lf do, but report overflow instead of leaving it undefined.
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
  *state = static_cast<int>(value);

  const char* rest = end;
  double position = std::strtod(rest, &end);
  if (end == rest) return;
  *pos = position;
}
