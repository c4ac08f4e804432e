// A vessel built by hand the way the VELTRIX module defines one, for unit tests of the host alone.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sim/simulation.h"
#include "sim/vessel.h"

namespace vxtest {

const double kThrust = 300.0;     // N per thruster
const double kIsp = 1147.0;       // m/s
const double kEmptyMass = 400.0;  // kg
const double kTankMass = 1080.0;  // kg, full

// 400 kg empty, one full 1080 kg tank, PMI (1, 1, 1), sixteen 300 N thrusters at the unit points of
// x and y with their twelve attitude groups (types 3..14), and a dock port at the rear facing aft.
std::unique_ptr<sim::Vessel> MakeClusterVessel(sim::Simulation* simulation, const std::string& name);

// The level of every thruster back to zero.
void CutThrusters(sim::Vessel& vessel);

// Each component of a within tolerance of b's.
::testing::AssertionResult VecNear(sim::Vec3 a, sim::Vec3 b, double tolerance);
// R times its transpose is the identity within tolerance, and det R = +1.
::testing::AssertionResult IsRotation(const sim::Mat3& r, double tolerance);

}  // namespace vxtest
