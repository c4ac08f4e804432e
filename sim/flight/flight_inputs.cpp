#include "sim/flight/flight_inputs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "sim/files/recording_reader.h"
#include "sim/io/input_file.h"
#include "sim/session/simulation.h"

namespace sim {
namespace {

// A replay at another step length, or of a flight cut short, is not the flight recorded.
bool CheckReplay(const RunOptions& options, const Recording& recording, std::string* error) {
  const std::string events_log = options.playback_dir + "/events.log";
  if (options.dt_given && options.dt != recording.dt) {
    *error = AtLine(events_log, 1,
                    "recorded with steps of " + FormatSeconds(recording.dt) + ", replayed with steps of " +
                        FormatSeconds(options.dt) + " it would not be the same flight (leave --dt out)");
    return false;
  }
  if (recording.end == RecordingEnd::kInterrupted && !options.partial) {
    *error = recording.end_line + ": the recording was interrupted at " + FormatSeconds(recording.end_time) +
             "; --partial replays it up to there";
    return false;
  }
  return true;
}

// A big scenario is read on a thread of its own: the C library then keeps its many small blocks in a
// heap arena apart from the one the fleet is made in, so that the lines each vessel lets go once made
// (ModuleHost::LoadScenarioReleasingLines) leave whole pages free, to be given back as the load goes,
// instead of holes among the module's objects. A small one is read here: a thread would cost more.
bool ReadScenarioApart(const std::string& path, ScenarioFile* scenario, std::string* error) {
  const std::uintmax_t kBig = std::uintmax_t{1} << 20;  // bytes; some 8,000 vessels
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (size_error || size < kBig) return ReadScenarioFile(path, scenario, error);
  bool read = false;
  std::thread reader([&] { read = ReadScenarioFile(path, scenario, error); });
  reader.join();
  return read;
}

}  // namespace

bool ReadFlightInputs(const RunOptions& options, FlightInputs* inputs, std::string* error) {
  inputs->replay = !options.playback_dir.empty();
  if (inputs->replay) {
    if (!ReadRecording(options.playback_dir, &inputs->recording, error)) return false;
    inputs->scenario = inputs->recording.scenario;
  } else if (!ReadScenarioApart(options.scenario, &inputs->scenario, error)) {
    return false;
  }
  if (!options.script.empty() && !ReadScriptFile(options.script, &inputs->script, error)) return false;

  std::set<std::string> names;
  for (const ScenarioShip& ship : inputs->scenario.ships) names.insert(ship.name);
  if (names.empty()) {
    *error = AtLine(inputs->scenario.path, 1, "the scenario has no vessels");
    return false;
  }
  for (const ScriptEvent& event : inputs->script.events) {
    const std::string& name = event.kind == ScriptEventKind::kFocus ? event.text : event.vessel;
    if (!name.empty() && !names.count(name)) {
      *error = AtLine(inputs->script.path, event.line, "unknown vessel '" + name + "'");
      return false;
    }
  }
  // Each name once, where it is first named: a million expectations name a few vessels.
  const ScriptExpectations& expectations = inputs->script.expectations;
  for (const ScriptExpectations::Named& named : expectations.vessels()) {
    const std::string& name = expectations.words().word(named.vessel);
    if (!names.count(name)) {
      *error = AtLine(inputs->script.path, expectations.entry(named.first).line, "unknown vessel '" + name + "'");
      return false;
    }
  }
  for (const RecordedEvent& event : inputs->recording.events) {
    if (!names.count(event.vessel)) {
      *error = AtLine(options.playback_dir + "/events.log", event.line, "unknown vessel '" + event.vessel + "'");
      return false;
    }
  }
  for (const RecordedInput& input : inputs->recording.inputs) {
    if (!names.count(input.vessel)) {
      *error = AtLine(options.playback_dir + "/inputs.log", input.line, "unknown vessel '" + input.vessel + "'");
      return false;
    }
  }
  return !inputs->replay || CheckReplay(options, inputs->recording, error);
}

std::string FormatSeconds(double s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g s", s);
  return text;
}

RunOptions FlownOptions(const RunOptions& options, const FlightInputs& inputs) {
  RunOptions flown = options;
  if (!inputs.replay) return flown;
  flown.dt = inputs.recording.dt;
  if (inputs.recording.end == RecordingEnd::kInterrupted)
    flown.until = std::min(flown.until, inputs.recording.end_time);
  return flown;
}

}  // namespace sim
