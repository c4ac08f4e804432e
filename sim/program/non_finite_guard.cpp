/*
 * Searches a step's snapshot in index order for a vessel with a NaN or infinity in its motion
 * state or propellant mass, and turns the first hit into an error message and a false return. The
 * search stands apart from the step observer, so it can be called without one.
 */
#include "sim/program/non_finite_guard.h"

#include <cmath>
#include <cstdio>

#include "sim/world/vessel.h"

namespace sim {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One bad component is enough; isfinite rejects NaN and both infinities, so an overflow is caught
// too.
bool Finite(const Vessel& vessel) {
  const Kinematics& k = vessel.state;
  if (!Finite(k.pos) || !Finite(k.vel) || !Finite(k.vrot)) return false;
  if (!Finite(k.rot.r0) || !Finite(k.rot.r1) || !Finite(k.rot.r2)) return false;
  return std::isfinite(vessel.PropellantMass());
}

}  // namespace

const Vessel* FirstNonFiniteVessel(const StepSnapshot& snapshot) {
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    if (!Finite(snapshot.vessel(i))) return &snapshot.vessel(i);
  }
  return nullptr;
}

bool NonFiniteGuard::AfterStep(const StepSnapshot& snapshot, std::string* error) {
  const Vessel* bad = FirstNonFiniteVessel(snapshot);
  if (!bad) return true;
  char when[64];
  std::snprintf(when, sizeof when, "%.4f", snapshot.time());
  *error = "vessel '" + bad->name() + "' reached a position, velocity, attitude or turn rate that is not a "
           "finite number at t = " + when + " s; the run stops there";
  return false;
}

}  // namespace sim
