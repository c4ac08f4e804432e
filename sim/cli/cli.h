// The command line of veltrix-sim.
#pragma once

#include <string>

#include "sim/flight/run_options.h"

namespace sim {

enum class Command { kRun, kLive, kHelp, kVersion };

// Parses argv; false with a message for bad usage.
bool ParseCommandLine(int argc, const char* const* argv, Command* command, RunOptions* options, std::string* error);

extern const char kUsage[];

// The whole program: 0 on success, 2 for bad usage or input, 1 for a failure during the run, 3 when an
// expectation failed, 128 + the signal when stopped by one.
int RunCommandLine(int argc, char** argv);

}  // namespace sim
