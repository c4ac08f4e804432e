// What the host reads of a vessel's pump: the state and position the vessel would save now.
#pragma once

#include "sim/session/simulation.h"

namespace sim {

struct PumpReading {
  int state = 0;
  double pos = 0;
};

// Reads the pump through the vessel's own save, so the host never reaches into module state. The save
// goes into a writer kept for the next reading and is read in place: after the first few readings
// the probe allocates nothing.
class PumpProbe {
 public:
  PumpReading Read(const Simulation& simulation, const Vessel& vessel);

 private:
  ScenarioWriter writer_{ScenarioWriter::Items::kModuleOnly};
};

// Names for the pump's states as the module numbers them; "?" for any other number.
const char* PumpStateName(int state);

}  // namespace sim
