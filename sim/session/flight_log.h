// What the flight recorder sees of a session: every RecordEvent call in order, the recorder that
// keeps them while recording, and the one flag that says a recorded flight is being replayed.
#pragma once

#include <string>
#include <vector>

#include "sim/cockpit/cockpit_host.h"
#include "sim/files/recorder.h"

namespace sim {

class Vessel;

class FlightLog : public ReplayState {
 public:
  // Logs an event of vessel at time; the recorder keeps it unless this is a replay.
  bool RecordEvent(double time, const Vessel& vessel, const std::string& type, const std::string& text);
  const std::vector<RecordedEvent>& event_log() const { return event_log_; }

  // True while a recorded flight is replayed (the module asks through Playback(), the cockpit host
  // through ReplayState).
  bool playback() const override { return playback_; }
  void set_playback(bool on) { playback_ = on; }
  // The recorder that keeps RecordEvent calls while recording; none by default.
  void set_recorder(Recorder* recorder) { recorder_ = recorder; }

 private:
  std::vector<RecordedEvent> event_log_;
  bool playback_ = false;
  Recorder* recorder_ = nullptr;
};

}  // namespace sim
