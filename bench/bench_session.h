// A host session with the module linked into the benchmark program, as the unit tests make one.
#pragma once

#include <memory>
#include <string>

#include "sim/session/simulation.h"
#include "vessel/veltrix.h"

namespace vxbench {

// A session that finds Meshes/, Textures/ and Modules/ beside the program, with the module linked in.
std::unique_ptr<sim::Simulation> NewSession();

// A VELTRIX created through the whole lifecycle; aborts the program when it cannot be.
sim::Vessel* CreateVeltrix(sim::Simulation& sim, const std::string& name);

inline VELTRIX& Craft(sim::Vessel* vessel) { return *static_cast<VELTRIX*>(vessel->iface()); }

}  // namespace vxbench
