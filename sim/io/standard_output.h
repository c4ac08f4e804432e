// Standard output written and closed as GNU tools do it: a write that fails (a full disk, a closed pipe)
// is a failure of the command, said once on standard error, never a silent truncation.
#pragma once

#include <string_view>

namespace sim {

// Writes text to standard output; a failure is remembered, with its reason, for CloseStandardOutput.
void WriteStandardOutput(std::string_view text);

// Flushes and closes standard output. When anything written to it did not get there it says
// "veltrix-sim: cannot write standard output: REASON" on standard error and returns 1 (a status of 2,
// bad usage, or of a signal is kept); otherwise it returns status.
int CloseStandardOutput(int status);

}  // namespace sim
