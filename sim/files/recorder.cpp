#include "sim/files/recorder.h"

#include <cmath>

#include <cstdarg>

#include "sim/files/file_util.h"

namespace sim {

Recorder::~Recorder() { Close(); }

bool Recorder::Start(const std::string& dir, const ScenarioFile& start, double dt, std::string* error) {
  dir_ = dir;
  dt_ = dt;
  if (!MakeDirectories(dir)) {
    *error = "cannot create recording folder " + dir;
    return false;
  }
  if (!WriteScenarioFile(dir + "/scenario.scn", start, error)) return false;
  events_ = std::fopen((dir + "/events.log").c_str(), "wb");
  inputs_ = std::fopen((dir + "/inputs.log").c_str(), "wb");
  if (!events_ || !inputs_) {
    Close();
    *error = "cannot write the recording in " + dir;
    return false;
  }
  for (std::FILE* file : {events_, inputs_}) WriteLine(file, "%s %d dt %.17g\n", kRecordingMagic, kRecordingVersion, dt);
  if (failed_) {
    Close();
    *error = "cannot write the recording in " + dir;
    return false;
  }
  return true;
}

void Recorder::WriteLine(std::FILE* file, const char* format, ...) {
  if (!file) return;
  std::va_list args;
  va_start(args, format);
  bool ok = std::vfprintf(file, format, args) >= 0;
  va_end(args);
  // Flushed line by line: what was recorded is on disk if the program goes down.
  if (!ok || std::fflush(file) != 0) failed_ = true;
}

double Recorder::Relative(double time) const {
  if (origin_ == 0) return time;
  const double steps = std::round(time / dt_), start = std::round(origin_ / dt_);
  // The modules record at step ends; the slack only absorbs a product computed at another precision
  // (x87 on the 32-bit build), never a time between two steps.
  const double slack = 1e-9 * dt_;
  if (std::fabs(steps * dt_ - time) <= slack && std::fabs(start * dt_ - origin_) <= slack) return (steps - start) * dt_;
  return time - origin_;
}

void Recorder::AddEvent(const RecordedEvent& event) {
  WriteLine(events_, "%.17g %s %s %s\n", Relative(event.time), event.vessel.c_str(), event.type.c_str(), event.text.c_str());
}

void Recorder::AddInput(const RecordedInput& input) {
  WriteLine(inputs_, "%.17g %s %d %.17g\n", Relative(input.time), input.vessel.c_str(), input.group, input.level);
}

bool Recorder::Finish(RecordingEnd end, double time, std::string* error) {
  if (!recording()) return true;
  const char* how = end == RecordingEnd::kComplete ? "complete" : "interrupted";
  for (std::FILE* file : {events_, inputs_}) WriteLine(file, "end %s %.17g\n", how, Relative(time));
  Close();
  if (failed_) *error = "cannot write the recording in " + dir_;
  return !failed_;
}

void Recorder::Close() {
  for (std::FILE** file : {&events_, &inputs_}) {
    if (*file && std::fclose(*file) != 0) failed_ = true;
    *file = nullptr;
  }
}

}  // namespace sim
