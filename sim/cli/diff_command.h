// `veltrix-sim diff A B [--tol COLUMN=ABS[:REL]]... [--default-tol ABS[:REL]]`: its command line, and
// which comparison (sim/judge/diff.h) its two paths get.
#pragma once

namespace sim {

// argv[0] is "diff". 0 equal within the tolerances, 1 different, 2 bad usage or inputs that cannot be
// compared.
int RunDiffCommand(int argc, char** argv);

extern const char kDiffUsage[];

}  // namespace sim
