// veltrix-sim: flies a scenario of module-defined vessels headlessly and writes what happened.
#include "sim/cli/cli.h"

int main(int argc, char** argv) { return sim::RunCommandLine(argc, argv); }
