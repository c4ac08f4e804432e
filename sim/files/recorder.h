// The flight recorder's files in a folder:
//   scenario.scn   the state at the start
//   events.log     the modules' RecordEvent calls, "SIMT VESSEL TYPE TEXT" a line (TEXT may be empty)
//   inputs.log     thruster group levels as they change, "SIMT VESSEL GROUP LEVEL" a line
// Times are written with all their digits, so a replay meets them at the very same steps.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sim/files/scenario_file.h"

namespace sim {

// One RecordEvent call as the host saw it.
struct RecordedEvent {
  double time = 0;
  std::string vessel;
  std::string type;
  std::string text;
};


struct RecordedInput {
  double time = 0;
  std::string vessel;
  int group = 0;  // thruster group type
  double level = 0;
};

struct Recording {
  ScenarioFile scenario;
  std::vector<RecordedEvent> events;
  std::vector<RecordedInput> inputs;
};

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates the folder and writes the start state; false with a message.
  bool Start(const std::string& dir, const ScenarioFile& start, std::string* error);
  bool recording() const { return events_ != nullptr; }
  void AddEvent(const RecordedEvent& event);
  void AddInput(const RecordedInput& input);
  bool Finish(std::string* error);

 private:
  std::string dir_;
  std::FILE* events_ = nullptr;
  std::FILE* inputs_ = nullptr;
};

// Reads a recording; false with "FILE:LINE: message" for anything malformed.
bool ReadRecording(const std::string& dir, Recording* out, std::string* error);

}  // namespace sim
