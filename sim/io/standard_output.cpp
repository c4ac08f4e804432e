#include "sim/io/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

// The reason of the first failed write: the stream's error flag keeps that one failed, not why, and
// errno moves on by the time the command ends.
int first_failure = 0;

}  // namespace

void WriteStandardOutput(std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && first_failure == 0) {
    first_failure = errno ? errno : EIO;
  }
}

int CloseStandardOutput(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  int why = flushed ? 0 : errno;
  const bool failed = !flushed || std::ferror(stdout);
  errno = 0;
  if (std::fclose(stdout) != 0 && why == 0) why = errno;
  if (!failed && why == 0) return status;
  if (first_failure != 0) why = first_failure;
  std::fprintf(stderr, "veltrix-sim: cannot write standard output%s%s\n", why ? ": " : "",
               why ? std::strerror(why) : "");
  return status == 2 || status >= 128 ? status : 1;
}

}  // namespace sim
