// The first step observer: stops the flight when a vessel's numbers stop being numbers, before they
// reach the trace, a save or a picture.
#pragma once

#include "sim/program/step_observer.h"

namespace sim {

class NonFiniteGuard : public StepObserver {
 public:
  // False, naming the vessel and the time, when a vessel's position, velocity, attitude, turn rate or
  // propellant is not finite.
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
};

// The first vessel of the snapshot that is not finite, or null.
const Vessel* FirstNonFiniteVessel(const StepSnapshot& snapshot);

}  // namespace sim
