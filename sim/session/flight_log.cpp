#include "sim/session/flight_log.h"

#include "sim/world/vessel.h"

namespace sim {

bool FlightLog::RecordEvent(double time, const Vessel& vessel, const std::string& type, const std::string& text) {
  event_log_.push_back(RecordedEvent{time, vessel.name(), type, text});
  // A replay gives events back; recording them again would double them.
  if (recorder_ && !playback_) recorder_->AddEvent(event_log_.back());
  return true;
}

}  // namespace sim
