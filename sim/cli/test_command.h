// The command line of `veltrix-sim test`: a suite of flights (sim/suite/).
#pragma once

namespace sim {

// argv[0] is "test".
int RunTestCommand(int argc, char** argv);

extern const char kTestUsage[];

}  // namespace sim
