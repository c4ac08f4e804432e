#include "sim/program/non_finite_guard.h"

#include <cstdio>

#include "sim/world/vessel.h"

namespace sim {

const Vessel* FirstNonFiniteVessel(const StepSnapshot& snapshot) {
  if (snapshot.size() == 0) return nullptr;
  // The step's pass checked what it wrote; nothing written since, and all finite: no need to look.
  const Fleet* fleet = snapshot.vessel(0).fleet();
  if (fleet && fleet->size() == snapshot.size() && fleet->FiniteKnown() && fleet->non_finite() == 0) return nullptr;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    if (!snapshot.vessel(i).Finite()) return &snapshot.vessel(i);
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
