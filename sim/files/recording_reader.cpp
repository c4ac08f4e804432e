/*
 * Reads a recorded flight back from a directory holding a scenario, an events log and an inputs
 * log. Both logs go through one line loop that expects a header, then entries in time order, then
 * an end line, and hands each line to a small parser for its kind. Those parsers return false with
 * a bare reason, to which the loop adds the path and line number. The events log has to be parsed
 * first, because it sets the step and end that the inputs log is compared with.
 */
#include "sim/files/recording_reader.h"

#include "sim/io/input_file.h"
#include "sim/io/number.h"

namespace sim {
namespace {

// A recording's times, step and levels: finite, a '+' allowed.
bool ParseNumber(const std::string& token, double* out) { return ReadNumber(token, NumberRule{}, out); }

// The && matters: *out is looked at only once the parse has succeeded.
bool ParseTime(const std::string& token, double* out) { return ParseNumber(token, out) && *out >= 0; }

// Splits off the next blank-separated token of line at pos.
std::string NextToken(const std::string& line, std::size_t* pos) {
  // Only ' ' separates, so a tab becomes part of a token. With "12.5  A" and pos 0, the first call
  // returns "12.5" and leaves pos at 4; the second returns "A" and leaves it at 7, the line's
  // size.
  std::size_t begin = line.find_first_not_of(' ', *pos);
  // An empty result means that nothing is left. Callers rely on it both to notice a missing token
  // and to refuse extra ones.
  if (begin == std::string::npos) {
    *pos = line.size();
    return "";
  }
  std::size_t end = line.find(' ', begin);
  if (end == std::string::npos) end = line.size();
  *pos = end;
  return line.substr(begin, end - begin);
}

bool ParseHeader(const std::string& line, double* dt, std::string* why) {
  std::size_t pos = 0;
  // The comma operator stores the reason first and then yields false; the other line parsers
  // return their errors the same way.
  if (NextToken(line, &pos) != kRecordingMagic) return *why = "not a recording (expected its first line)", false;
  std::string version = NextToken(line, &pos);
  // Compared as text, so a version written with a leading zero or a '+' is refused.
  if (version != std::to_string(kRecordingVersion)) {
    return *why = "recording format '" + version + "' (this program reads format " + std::to_string(kRecordingVersion) +
                  ")",
           false;
  }
  // Declarators are evaluated left to right, so key gets the earlier token. As two arguments of
  // one call their order would not be fixed.
  std::string key = NextToken(line, &pos), value = NextToken(line, &pos);
  if (key != "dt" || !ParseNumber(value, dt) || *dt <= 0 || !NextToken(line, &pos).empty()) {
    return *why = "expected 'dt STEP' after the format version", false;
  }
  return true;
}

bool ParseEnd(const std::string& line, RecordingEnd* end, double* time, std::string* why) {
  std::size_t pos = 0;
  NextToken(line, &pos);  // "end"
  std::string how = NextToken(line, &pos), when = NextToken(line, &pos);
  if (how == "complete") {
    *end = RecordingEnd::kComplete;
  } else if (how == "interrupted") {
    *end = RecordingEnd::kInterrupted;
  } else {
    return *why = "expected 'end complete T' or 'end interrupted T'", false;
  }
  if (!ParseTime(when, time) || !NextToken(line, &pos).empty())
    return *why = "expected the time the flight ended", false;
  return true;
}

// The text keeps its own blanks: "5 A note  hi" gives " hi", since pos stops at the blank after
// the type and just that one is dropped. A line that ends with the type gives an empty text.
bool ParseEvent(const std::string& line, RecordedEvent* event, std::string* why) {
  std::size_t pos = 0;
  if (!ParseTime(NextToken(line, &pos), &event->time)) return *why = "expected a time", false;
  event->vessel = NextToken(line, &pos);
  event->type = NextToken(line, &pos);
  if (event->vessel.empty() || event->type.empty()) return *why = "expected SIMT VESSEL TYPE TEXT", false;
  // The text is everything after the one blank that follows the type, blanks and all.
  event->text = pos < line.size() ? line.substr(pos + 1) : "";
  return true;
}

bool ParseInput(const std::string& line, RecordedInput* input, std::string* why) {
  std::size_t pos = 0;
  if (!ParseTime(NextToken(line, &pos), &input->time)) return *why = "expected a time", false;
  input->vessel = NextToken(line, &pos);
  std::string group = NextToken(line, &pos), level = NextToken(line, &pos);
  long long type = 0;
  if (!ReadInteger(group, 3, 14, IntegerRule{}, &type)) return *why = "expected a thruster group 3..14", false;
  input->group = static_cast<int>(type);
  // Both 0 and 1 are accepted. The negated form would also refuse a NaN, for which either
  // comparison is false.
  if (!ParseNumber(level, &input->level) || !(input->level >= 0 && input->level <= 1)) {
    return *why = "expected a level 0..1", false;
  }
  if (!NextToken(line, &pos).empty()) return *why = "unexpected text after the level", false;
  return true;
}

// A bare "end" counts too, so that ParseEnd refuses it with its own message instead of it being
// read as an entry with a bad time.
bool IsEndLine(const std::string& line) { return line == "end" || line.compare(0, 4, "end ") == 0; }

}  // namespace

bool ParseRecordingLog(const std::string& whole, const std::string& path, RecordingLog log, Recording* recording,
                       std::string* error) {
  std::string_view body(whole);
  if (!PrepareText(&body, path, error)) return false;
  const std::string_view text = body;
  int line_no = 0;
  // Captures line_no by reference, so the error carries its value at the moment of the call; some
  // checks below change it first to point elsewhere.
  auto fail = [&](const std::string& why) {
    *error = AtLine(path, line_no, why);
    return false;
  };
  double dt = 0, previous = 0, end_time = 0;
  RecordingEnd end = RecordingEnd::kComplete;
  bool ended = false;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line_no;
    std::size_t newline = text.find('\n', at);
    // The last line needs its newline as well: a log that stops right after "end complete 10" is
    // refused.
    if (newline == std::string_view::npos) return fail("the line is cut short: the recording stops in its middle");
    std::string line(text.substr(at, newline - at));
    at = newline + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string why;
    if (line_no == 1) {
      if (!ParseHeader(line, &dt, &why)) return fail(why);
      continue;
    }
    if (line.empty()) continue;
    if (ended) return fail("text after the end line");
    if (IsEndLine(line)) {
      if (!ParseEnd(line, &end, &end_time, &why)) return fail(why);
      if (end_time < previous) return fail("the flight ends before its last line");
      ended = true;
      continue;
    }
    double time = 0;
    if (log == RecordingLog::kEvents) {
      RecordedEvent event;
      if (!ParseEvent(line, &event, &why)) return fail(why);
      event.line = line_no;
      time = event.time;
      recording->events.push_back(std::move(event));
    } else {
      RecordedInput input;
      if (!ParseInput(line, &input, &why)) return fail(why);
      input.line = line_no;
      time = input.time;
      recording->inputs.push_back(std::move(input));
    }
    // Equal times are fine: 2, 2, 3 passes, while 2, 1.5 fails. The entry is already in *recording
    // by then, so after a failure the caller must not use what it holds.
    if (time < previous) return fail("time goes backwards");
    previous = time;
  }
  if (line_no == 0) return fail("not a recording: the file is empty");
  if (!ended) {
    ++line_no;
    return fail("no end line: the recording was cut short");
  }
  if (log == RecordingLog::kEvents) {
    recording->dt = dt;
    recording->end = end;
    recording->end_time = end_time;
    recording->end_line = path + ":" + std::to_string(line_no);
    return true;
  }
  // The doubles are compared exactly. Steps written 0.1 and 0.10 agree, 0.1 and 0.1001 do not.
  if (dt != recording->dt || end != recording->end || end_time != recording->end_time) {
    line_no = 1;
    return fail("its step length or its end differ from events.log's: the logs are of two flights");
  }
  return true;
}

bool ReadRecording(const std::string& dir, Recording* out, std::string* error) {
  // Only regular files of a bounded size are read; the reason names the file.
  auto read = [&](const char* name, std::string* text) { return ReadInputFile(dir + "/" + name, text, error); };
  // Filled locally, so *out stays as it was when one of the files fails.
  Recording recording;
  std::string text;
  if (!read("scenario.scn", &text)) return false;
  if (!ParseScenario(text, dir + "/scenario.scn", &recording.scenario, error)) return false;
  if (!read("events.log", &text) ||
      !ParseRecordingLog(text, dir + "/events.log", RecordingLog::kEvents, &recording, error)) {
    return false;
  }
  if (!read("inputs.log", &text) ||
      !ParseRecordingLog(text, dir + "/inputs.log", RecordingLog::kInputs, &recording, error)) {
    return false;
  }
  *out = std::move(recording);
  return true;
}

}  // namespace sim
