#include "sim/flight/craft.h"

#include <climits>

#include "sim/io/number.h"

namespace sim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// At least one blank, then the field up to the next blank or the end.
bool NextField(std::string_view* rest, std::string_view* field) {
  std::size_t i = 0;
  while (i < rest->size() && IsBlank((*rest)[i])) ++i;
  if (i == 0 || i == rest->size()) return false;
  std::size_t end = i;
  while (end < rest->size() && !IsBlank((*rest)[end])) ++end;
  *field = rest->substr(i, end - i);
  *rest = rest->substr(end);
  return true;
}

}  // namespace

bool ParsePipeItem(std::string_view line, PumpReading* reading) {
  if (line.substr(0, kPipeItemKey.size()) != kPipeItemKey) return false;
  std::string_view rest = line.substr(kPipeItemKey.size()), state_text, pos_text;
  if (!NextField(&rest, &state_text) || !NextField(&rest, &pos_text)) return false;
  // The module's own text: no '+', and a position kept as saved, infinite or not.
  long long state = 0;
  PumpReading parsed;
  if (!ReadInteger(state_text, INT_MIN, INT_MAX, IntegerRule{false, true, false}, &state) ||
      !ReadNumber(pos_text, NumberRule{false, false}, &parsed.pos)) {
    return false;
  }
  parsed.state = static_cast<int>(state);
  *reading = parsed;
  return true;
}

PumpReading PumpProbe::Read(const Simulation& simulation, const Vessel& vessel) {
  PumpReading reading;
  simulation.module_host().SaveVessel(vessel, &writer_);
  for (std::size_t i = 0; i < writer_.size(); ++i) {
    PumpReading item;
    if (ParsePipeItem(writer_[i].text, &item)) reading = item;
  }
  return reading;
}

double PipeAnimationState(const Vessel& vessel) {
  return vessel.animations.size() > kPipeAnimation ? vessel.animations[kPipeAnimation].state : 0.0;
}

}  // namespace sim
