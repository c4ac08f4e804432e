// The flight recorder's files in a folder:
//   scenario.scn   the state at the start
//   events.log     the modules' RecordEvent calls, "SIMT VESSEL TYPE TEXT" a line (TEXT may be empty)
//   inputs.log     thruster group levels as they change, "SIMT VESSEL GROUP LEVEL" a line
// Each log begins with "veltrix-recording 1 dt STEP" (the format's version and the step length) and
// ends with "end complete T" or "end interrupted T" (how the flight ended, and when). A line is
// handed to the system as soon as it is written, so the logs hold what happened up to a crash; a log
// without its end line is a flight cut short. Times are written with all their digits, so a replay
// meets them at the very same steps.
// The three files are written beside their names under temporary ones and take their places when the
// recording finishes, so an earlier recording in the folder stays whole until then; a run that fails
// or is killed leaves the new logs in their temporary files.
#pragma once

#include <string>
#include <vector>

#include "sim/files/file_write.h"
#include "sim/files/scenario_file.h"

namespace sim {

inline constexpr char kRecordingMagic[] = "veltrix-recording";
constexpr int kRecordingVersion = 1;

// One RecordEvent call as the host saw it.
struct RecordedEvent {
  double time = 0;
  std::string vessel;
  std::string type;
  std::string text;
  int line = 0;  // in events.log, when read from one
};

struct RecordedInput {
  double time = 0;
  std::string vessel;
  int group = 0;  // thruster group type
  double level = 0;
  int line = 0;  // in inputs.log, when read from one
};

enum class RecordingEnd { kComplete, kInterrupted };

struct Recording {
  ScenarioFile scenario;
  std::vector<RecordedEvent> events;
  std::vector<RecordedInput> inputs;
  double dt = 0;  // the step length it was flown with
  RecordingEnd end = RecordingEnd::kComplete;
  double end_time = 0;
  std::string end_line;  // "PATH:LINE" of events.log's end line, for messages
};

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates the folder, writes the start state and begins both logs; false with a message.
  bool Start(const std::string& dir, const ScenarioFile& start, double dt, std::string* error);
  bool recording() const { return events_.is_open(); }
  // A recording begun mid-flight (from the live page): its times count from `origin`, the simulation
  // time of its start state, so it replays from 0. Times on the step grid stay on the replay's grid
  // (step k after the start is written as k * dt exactly, as the replay's steps end). Set before Start.
  void set_origin(double origin) { origin_ = origin; }
  void AddEvent(const RecordedEvent& event);
  void AddInput(const RecordedInput& input);
  // False with "cannot write PATH: reason" once a line could not be written.
  bool Healthy(std::string* error) const;
  // Ends both logs with their end line and puts the three files in place; false with a message if
  // any line failed, naming the temporary files the logs are kept in.
  bool Finish(RecordingEnd end, double time, std::string* error);
  // The run failed: both logs end interrupted and stay in their temporary files, whose paths are
  // returned (none for logs written straight into FIFOs or devices).
  std::vector<std::string> Abandon(double time);

 private:
  void WriteLine(OutputFile* file, const char* format, ...);
  void EndLogs(RecordingEnd end, double time);
  std::vector<std::string> KeepLogs();
  double Relative(double time) const;

  OutputFile scenario_;
  OutputFile events_;
  OutputFile inputs_;
  std::string line_;
  std::string error_;  // the first failure
  double origin_ = 0;
  double dt_ = 0;
};

}  // namespace sim
