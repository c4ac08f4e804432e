// Reading a recording back (the format is in recorder.h). Nothing in a log is taken on trust: a
// replay that is not the flight recorded is refused with the file and line that show it.
#pragma once

#include <string>

#include "sim/files/recorder.h"

namespace sim {

enum class RecordingLog { kEvents, kInputs };

// Parses the text of one log into *recording: its lines, the step length and the end line. A log
// without its first line, without its end line, with a line cut short or with anything malformed
// gives false with "PATH:LINE: message". An events log fills recording's dt, end, end_time and
// end_line; an inputs log must agree with them.
bool ParseRecordingLog(const std::string& text, const std::string& path, RecordingLog log, Recording* recording,
                       std::string* error);

// Reads the recording in dir; each of its three files must be a regular file ("FILE:0: reason").
bool ReadRecording(const std::string& dir, Recording* out, std::string* error);

}  // namespace sim
