#include "sim/program/pump_probe.h"

#include <cstdlib>
#include <cstring>

namespace sim {

// Without a pump item the vessel would reload locked and stowed, which is what the reading says.
PumpReading PumpProbe::Read(const Simulation& simulation, const Vessel& vessel) {
  PumpReading reading;
  simulation.module_host().SaveVessel(vessel, &writer_);
  for (std::size_t i = 0; i < writer_.size(); ++i) {
    const char* text = writer_[i].text.c_str();
    if (std::strncmp(text, "PIPE ", 5) != 0) continue;
    char* end = nullptr;
    reading.state = static_cast<int>(std::strtol(text + 4, &end, 10));
    reading.pos = std::strtod(end, nullptr);  // a blank follows the state
  }
  return reading;
}

const char* PumpStateName(int state) {
  static const char* const kNames[] = {"LOCKED", "READY", "RETRACT", "DEPLOY"};
  return state >= 0 && state < 4 ? kNames[state] : "?";
}

}  // namespace sim
