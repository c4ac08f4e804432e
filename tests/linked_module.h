// The module linked into a test or benchmark program, handed to the host in-process.
#pragma once

#include <memory>

#include "sim/module.h"
#include "sim/simulation.h"

namespace vxtest {

// The six exports of the module linked into this program.
sim::ModuleExports LinkedModuleExports();

// A quiet session finding data/ and Modules/ beside the program, serving class VELTRIX from the
// module linked in.
std::unique_ptr<sim::Simulation> NewLinkedSession();

}  // namespace vxtest
