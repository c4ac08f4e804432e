/*
 * Tests the numbers of each vessel's motion and its propellant mass for NaN and infinity, in the
 * world's order, and stops at the first vessel that fails.
 */
#include "sim/program/finite_state.h"

#include <cmath>

#include "sim/session/simulation.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const Vessel& vessel) {
  const Kinematics& k = vessel.state;
  if (!Finite(k.pos) || !Finite(k.vel) || !Finite(k.vrot)) return false;
  if (!Finite(k.rot.r0) || !Finite(k.rot.r1) || !Finite(k.rot.r2)) return false;
  return std::isfinite(vessel.PropellantMass());
}

}  // namespace

const Vessel* FirstNonFiniteVessel(const Simulation& simulation) {
  // The pointer returned is borrowed: the world's list still owns the vessel.
  for (const auto& vessel : simulation.world().vessels()) {
    if (!Finite(*vessel)) return vessel.get();
  }
  return nullptr;
}

}  // namespace sim
