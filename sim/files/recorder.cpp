#include "sim/files/recorder.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "sim/files/file_util.h"
#include "sim/io/input_file.h"

namespace sim {
namespace {

bool ParseTime(const std::string& token, double* out) {
  char* end = nullptr;
  double value = std::strtod(token.c_str(), &end);
  if (token.empty() || *end || !std::isfinite(value) || value < 0) return false;
  *out = value;
  return true;
}

// Splits off the next blank-separated token of line at pos.
std::string NextToken(const std::string& line, std::size_t* pos) {
  std::size_t begin = line.find_first_not_of(' ', *pos);
  if (begin == std::string::npos) {
    *pos = line.size();
    return "";
  }
  std::size_t end = line.find(' ', begin);
  if (end == std::string::npos) end = line.size();
  *pos = end;
  return line.substr(begin, end - begin);
}

template <typename ParseLine>
bool ReadLines(const std::string& path, ParseLine parse, std::string* error) {
  std::string text;
  if (!ReadInputFile(path, &text, error)) return false;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  double previous = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string why;
    double time = 0;
    if (!parse(line, &time, &why)) {
      *error = path + ":" + std::to_string(line_no) + ": " + why;
      return false;
    }
    if (time < previous) {
      *error = path + ":" + std::to_string(line_no) + ": time goes backwards";
      return false;
    }
    previous = time;
  }
  return true;
}

}  // namespace

Recorder::~Recorder() {
  std::string ignored;
  Finish(&ignored);
}

bool Recorder::Start(const std::string& dir, const ScenarioFile& start, std::string* error) {
  dir_ = dir;
  if (!MakeDirectories(dir)) {
    *error = "cannot create recording folder " + dir;
    return false;
  }
  if (!WriteScenarioFile(dir + "/scenario.scn", start, error)) return false;
  events_ = std::fopen((dir + "/events.log").c_str(), "wb");
  inputs_ = std::fopen((dir + "/inputs.log").c_str(), "wb");
  if (!events_ || !inputs_) {
    *error = "cannot write the recording in " + dir;
    return false;
  }
  return true;
}

void Recorder::AddEvent(const RecordedEvent& event) {
  if (events_) {
    std::fprintf(events_, "%.17g %s %s %s\n", event.time, event.vessel.c_str(), event.type.c_str(),
                 event.text.c_str());
  }
}

void Recorder::AddInput(const RecordedInput& input) {
  if (inputs_) std::fprintf(inputs_, "%.17g %s %d %.17g\n", input.time, input.vessel.c_str(), input.group, input.level);
}

bool Recorder::Finish(std::string* error) {
  bool ok = true;
  for (std::FILE** file : {&events_, &inputs_}) {
    if (*file && std::fclose(*file) != 0) ok = false;
    *file = nullptr;
  }
  if (!ok) *error = "cannot finish writing the recording in " + dir_;
  return ok;
}

bool ReadRecording(const std::string& dir, Recording* out, std::string* error) {
  Recording recording;
  if (!ReadScenarioFile(dir + "/scenario.scn", &recording.scenario, error)) return false;

  auto parse_event = [&](const std::string& line, double* time, std::string* why) {
    std::size_t pos = 0;
    RecordedEvent event;
    if (!ParseTime(NextToken(line, &pos), &event.time)) return *why = "expected a time", false;
    event.vessel = NextToken(line, &pos);
    event.type = NextToken(line, &pos);
    if (event.vessel.empty() || event.type.empty()) return *why = "expected SIMT VESSEL TYPE TEXT", false;
    // The text is everything after the one blank that follows the type, blanks and all.
    event.text = pos < line.size() ? line.substr(pos + 1) : "";
    *time = event.time;
    recording.events.push_back(std::move(event));
    return true;
  };
  if (!ReadLines(dir + "/events.log", parse_event, error)) return false;

  auto parse_input = [&](const std::string& line, double* time, std::string* why) {
    std::size_t pos = 0;
    RecordedInput input;
    if (!ParseTime(NextToken(line, &pos), &input.time)) return *why = "expected a time", false;
    input.vessel = NextToken(line, &pos);
    std::string group = NextToken(line, &pos), level = NextToken(line, &pos);
    char* end = nullptr;
    long type = std::strtol(group.c_str(), &end, 10);
    if (group.empty() || *end || type < 3 || type > 14) return *why = "expected a thruster group 3..14", false;
    input.group = static_cast<int>(type);
    input.level = std::strtod(level.c_str(), &end);
    if (level.empty() || *end || !(input.level >= 0 && input.level <= 1)) return *why = "expected a level 0..1", false;
    if (!NextToken(line, &pos).empty()) return *why = "unexpected text after the level", false;
    *time = input.time;
    recording.inputs.push_back(std::move(input));
    return true;
  };
  if (!ReadLines(dir + "/inputs.log", parse_input, error)) return false;

  *out = std::move(recording);
  return true;
}

}  // namespace sim
