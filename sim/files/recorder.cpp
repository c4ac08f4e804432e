#include "sim/files/recorder.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "sim/files/file_util.h"

namespace sim {

bool Recorder::Start(const std::string& dir, const ScenarioFile& start, double dt, std::string* error) {
  dt_ = dt;
  std::error_code ec;
  const bool made = !std::filesystem::exists(std::filesystem::symlink_status(dir, ec));
  if (!MakeDirectories(dir, error)) return false;
  error_.clear();
  // The folder is the user's name, its files the program's: whatever is planted at one of them (a link
  // to a file elsewhere, say) is replaced, never followed.
  if (!scenario_.Open(dir + "/scenario.scn", Destination::kRunFolder, false, error) ||
      !scenario_.Write(FormatScenario(start), error) ||
      !events_.Open(dir + "/events.log", Destination::kRunFolder, true, error) ||
      !inputs_.Open(dir + "/inputs.log", Destination::kRunFolder, true, error)) {
    for (OutputFile* file : {&scenario_, &events_, &inputs_}) file->Discard();
    // A recording that did not start leaves no empty folder behind it (remove takes only an empty one).
    if (made) std::filesystem::remove(dir, ec);
    return false;
  }
  for (OutputFile* file : {&events_, &inputs_})
    WriteLine(file, "%s %d dt %.17g\n", kRecordingMagic, kRecordingVersion, dt);
  return Healthy(error);
}

void Recorder::WriteLine(OutputFile* file, const char* format, ...) {
  if (!file->is_open() || !error_.empty()) return;
  std::va_list args;
  va_start(args, format);
  // The measuring call uses up args, so a copy is taken first for the call that writes.
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n >= 0) {
    // One more for the NUL that vsnprintf adds; it is cut off again below.
    line_.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&line_[0], line_.size(), format, again);
    line_.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  // Handed over line by line: what was recorded is on disk if the program goes down.
  if (n < 0) {
    error_ = "cannot write " + file->path() + ": a line could not be formatted";
  } else {
    file->Write(line_, &error_);
  }
}

double Recorder::Relative(double time) const {
  if (origin_ == 0) return time;
  const double steps = std::round(time / dt_), start = std::round(origin_ / dt_);
  // The modules record at step ends; the slack only absorbs the last step's end, which is --until and
  // may lie a few ulps from a whole number of steps, never a time between two steps.
  const double slack = 1e-9 * dt_;
  // With dt 0.1, origin 0.3 and time 0.7 the steps are 7 and 3, giving 4 * 0.1, the value the
  // replay reaches, where 0.7 - 0.3 falls just below it.
  if (std::fabs(steps * dt_ - time) <= slack && std::fabs(start * dt_ - origin_) <= slack) return (steps - start) * dt_;
  return time - origin_;
}

void Recorder::AddEvent(const RecordedEvent& event) {
  WriteLine(&events_, "%.17g %s %s %s\n", Relative(event.time), event.vessel.c_str(), event.type.c_str(),
            event.text.c_str());
}

void Recorder::AddInput(const RecordedInput& input) {
  WriteLine(&inputs_, "%.17g %s %d %.17g\n", Relative(input.time), input.vessel.c_str(), input.group, input.level);
}

bool Recorder::Healthy(std::string* error) const {
  if (error_.empty()) return true;
  *error = error_;
  return false;
}

void Recorder::EndLogs(RecordingEnd end, double time) {
  const char* how = end == RecordingEnd::kComplete ? "complete" : "interrupted";
  for (OutputFile* file : {&events_, &inputs_}) WriteLine(file, "end %s %.17g\n", how, Relative(time));
}

std::vector<std::string> Recorder::KeepLogs() {
  std::vector<std::string> kept;
  for (OutputFile* file : {&events_, &inputs_}) {
    std::string temp = file->Keep();
    if (!temp.empty()) kept.push_back(temp);
  }
  scenario_.Discard();
  return kept;
}

bool Recorder::Finish(RecordingEnd end, double time, std::string* error) {
  if (!recording()) return true;
  // The end lines must go in before the commits, which close the files.
  EndLogs(end, time);
  // The logs first: a scenario.scn in place is the sign of a recording whose logs are too.
  if (error_.empty()) events_.Commit(&error_);
  if (error_.empty()) inputs_.Commit(&error_);
  if (error_.empty()) scenario_.Commit(&error_);
  if (error_.empty()) return true;
  *error = error_;
  std::vector<std::string> kept = KeepLogs();
  for (std::size_t i = 0; i < kept.size(); ++i) *error += (i ? ", " : "; the recording so far is kept in ") + kept[i];
  return false;
}

std::vector<std::string> Recorder::Abandon(double time) {
  if (!recording()) return {};
  EndLogs(RecordingEnd::kInterrupted, time);
  return KeepLogs();
}

}  // namespace sim
