// The one place the program knows the craft it flies: its scenario item (`PIPE STATE POSITION`) and how
// that item reads, the names of the pump's states, and that its first animation is the pipe. Everything else in the
// program asks here.
#pragma once

#include <string>
#include <string_view>

#include "sim/session/simulation.h"

namespace sim {

// The item the craft saves its pump in, and the animation that moves its pipe.
inline constexpr std::string_view kPipeItemKey = "PIPE";
constexpr std::size_t kPipeAnimation = 0;

struct PumpReading {
  int state = 0;   // as the module numbers it; see PumpStateName
  double pos = 0;  // 0 stowed .. 1 deployed, as saved (non-finite values are kept as they are)
};

// Reads one saved line `PIPE STATE POSITION` (blanks or tabs between, anything after ignored): STATE a
// decimal integer, POSITION a decimal number, `inf` or `nan`. False, leaving *reading alone, for any other
// line. The module writes the line itself, so a false here is a module that saved something else.
bool ParsePipeItem(std::string_view line, PumpReading* reading);

// Reads the pump through the vessel's own save, so the host never reaches into module state. The save
// goes into a writer kept for the next reading and is read in place: after the first few readings the
// probe allocates nothing. Without a readable PIPE item the reading is a stowed, locked pump: what the
// vessel would reload as.
class PumpProbe {
 public:
  PumpReading Read(const Simulation& simulation, const Vessel& vessel);

 private:
  ScenarioWriter writer_{ScenarioWriter::Items::kModuleOnly};
};

// The host's state of the pipe's animation, 0..1; 0 for a vessel without one.
double PipeAnimationState(const Vessel& vessel);

// "LOCKED", "READY", "RETRACT", "DEPLOY" for the module's states 0..3; "?" for any other number.
const char* PumpStateName(int state);
inline constexpr int kPumpStates = 4;

// What a click area of the cockpit is, for the live page: "pump switch", "display 0 button 5", ...;
// "area N" for an id the craft does not declare.
std::string CockpitAreaName(int id);

}  // namespace sim
