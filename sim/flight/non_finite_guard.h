// The first step observer: stops the flight when a vessel's numbers stop being numbers, or leave what a
// scenario file holds, before they reach the trace, a save or a picture. So every scenario the program
// saves loads back.
#pragma once

#include <string>

#include "sim/flight/step_observer.h"

namespace sim {

class NonFiniteGuard : public StepObserver {
 public:
  // False, naming the vessel and the time, when a vessel's position, velocity, attitude, turn rate or
  // propellant is not finite, or its position, velocity or turn rate would be saved beyond what the
  // scenario reader accepts (sim/files/host_items.h).
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
};

// The first vessel of the snapshot that is not finite, or null.
const Vessel* FirstNonFiniteVessel(const StepSnapshot& snapshot);
// The first vessel of the snapshot that a save would write beyond the reader's range, or null; *item
// names the item and its limit ("a position (POS) beyond 1e+12 m").
const Vessel* FirstVesselBeyondScenario(const StepSnapshot& snapshot, std::string* item);

}  // namespace sim
