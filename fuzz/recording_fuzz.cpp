// Any text as a recording's events log and then as its inputs log: the reader either refuses it with
// its place named, or gives a recording a replay can trust (a step length, times in order, an end
// no earlier than the last line).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/files/recording_reader.h"

namespace {

void Check(bool ok, const std::string& error, const char* path) {
  if (!ok && error.compare(0, std::string(path).size() + 1, std::string(path) + ":") != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  sim::Recording recording;
  std::string error;
  bool events = sim::ParseRecordingLog(text, "events.log", sim::RecordingLog::kEvents, &recording, &error);
  Check(events, error, "events.log");
  if (!events) return 0;
  if (!(recording.dt > 0) || !std::isfinite(recording.dt) || !std::isfinite(recording.end_time)) __builtin_trap();
  double previous = 0;
  for (const sim::RecordedEvent& event : recording.events) {
    if (event.time < previous || event.vessel.empty() || event.type.empty() || event.line < 2) __builtin_trap();
    previous = event.time;
  }
  if (recording.end_time < previous) __builtin_trap();
  bool inputs = sim::ParseRecordingLog(text, "inputs.log", sim::RecordingLog::kInputs, &recording, &error);
  Check(inputs, error, "inputs.log");
  for (const sim::RecordedInput& input : recording.inputs) {
    if (input.group < 3 || input.group > 14 || !(input.level >= 0 && input.level <= 1)) __builtin_trap();
  }
  return 0;
}
