/*
 * Loads a run's input and cross-checks the vessel names in it, stopping at the first problem. The
 * scenario comes first, since its ships give the set of names that script events, recorded events
 * and recorded inputs are then looked up in. On failure the inputs may be left partly filled.
 */
#include "sim/program/flight_inputs.h"

#include <set>

#include "sim/session/simulation.h"

namespace sim {
namespace {

std::string At(const std::string& path, int line, const std::string& message) {
  return path + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

bool ReadFlightInputs(const RunOptions& options, FlightInputs* inputs, std::string* error) {
  inputs->replay = !options.playback_dir.empty();
  if (inputs->replay) {
    if (!ReadRecording(options.playback_dir, &inputs->recording, error)) return false;
    // From here on a replay and a plain run are checked alike; a script may accompany either.
    inputs->scenario = inputs->recording.scenario;
  } else if (!ReadScenarioFile(options.scenario, &inputs->scenario, error)) {
    return false;
  }
  if (!options.script.empty() && !ReadScriptFile(options.script, &inputs->script, error)) return false;

  std::set<std::string> names;
  for (const ScenarioShip& ship : inputs->scenario.ships) names.insert(ship.name);
  if (names.empty()) {
    *error = At(inputs->scenario.path, 1, "the scenario has no vessels");
    return false;
  }
  for (const ScriptEvent& event : inputs->script.events) {
    // A focus event carries its vessel's name in text, other kinds in vessel. An empty name
    // passes, while the recording's entries below must name a ship.
    const std::string& name = event.kind == ScriptEventKind::kFocus ? event.text : event.vessel;
    if (!name.empty() && !names.count(name)) {
      *error = At(inputs->script.path, event.line, "unknown vessel '" + name + "'");
      return false;
    }
  }
  std::string events_log = options.playback_dir + "/events.log";
  for (std::size_t i = 0; i < inputs->recording.events.size(); ++i) {
    if (!names.count(inputs->recording.events[i].vessel)) {
      *error = events_log + ": unknown vessel '" + inputs->recording.events[i].vessel + "'";
      return false;
    }
  }
  for (const RecordedInput& input : inputs->recording.inputs) {
    if (!names.count(input.vessel)) {
      *error = options.playback_dir + "/inputs.log: unknown vessel '" + input.vessel + "'";
      return false;
    }
  }
  return true;
}

}  // namespace sim
