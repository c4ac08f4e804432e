// Script files: timed input events for a run, one a line.
//
//   T [@VESSEL] key CODE [up]        buffered key (pressed; with "up", released)
//   T [@VESSEL] click AREA [EVENT]   mouse event on a cockpit area (EVENT defaults to the left-button press)
//   T [@VESSEL] click-at U V         a click at pixel (U, V) of the cockpit map: the ray from the eye point
//   T [@VESSEL] thrust GROUP LEVEL   thruster group by type number (3..14) or name, level 0..1
//   T focus VESSEL                   move the focus, and the cockpit, to another vessel
//   T save FILE                      write the scenario now
//   T [@VESSEL] expect COLUMN OP VALUE [within TOL]       a check after the step that ends at or after T
//   T1..T2 [@VESSEL] expect COLUMN OP VALUE [within TOL]  a check after every step that ends in T1..T2
//   T1..T2 [@VESSEL] sometime COLUMN OP VALUE [within TOL]  holds after at least one step that ends in T1..T2
//
// Tokens are separated by spaces or tabs; CRLF line ends are fine; '#' starts a comment anywhere on a line;
// blank lines are skipped. T is a finite number >= 0, and times must not go backwards: an event may share
// the time of the one before it, but an earlier time is an error. Events with time T are applied, in file
// order, before the first step that starts at or after T. Without @VESSEL an event goes to the first
// vessel; focus and save take no @VESSEL. Event words and "up" are lower case; group names any case.
//
// CODE is 0..255, decimal or 0x hex. AREA is any int (the vessel decides which it handles); EVENT is a
// non-negative int, decimal or 0x hex. U and V are finite numbers. A vessel name holds no blanks, ':' or
// '@'; it is checked against the scenario when the run starts, not here. FILE is the rest of the line
// (so it may hold spaces, not '#'), kept as written.
//
// An expectation is no event: it may stand anywhere in the file, whatever the times around it. OP is one
// of == != < <= > >=; TOL a finite number >= 0. COLUMN and VALUE are kept as written here: which columns
// there are and what values they take is the program's to check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sim/files/script_expectations.h"

namespace sim {

enum class ScriptEventKind { kKey, kClick, kClickAt, kThrust, kFocus, kSave };

struct ScriptEvent {
  int line = 0;
  double time = 0;
  ScriptEventKind kind = ScriptEventKind::kKey;
  std::string vessel;   // empty: the focus vessel when the event is applied
  int code = 0;         // key code, area id, or thruster group type (3..14)
  bool down = true;     // key: pressed, or released with "up"
  int event = 1;        // click: mouse event value (1 = left-button press)
  double u = 0, v = 0;  // click-at: pixel of the cockpit map
  double level = 0;     // thrust: 0..1
  std::string text;     // focus: vessel name; save: file path
};

struct Script {
  std::string path;
  std::vector<ScriptEvent> events;  // in file order
  ScriptExpectations expectations;  // in file order
};

// A script read a piece at a time, as ReadScriptFile reads its file: memory holds what was parsed and the
// line at hand, never the whole text. Its outcome and message are ParseScript's for the pieces joined,
// however the text is cut.
class ScriptStream {
 public:
  explicit ScriptStream(std::string path);
  // The whole text's size, where it is known before its first piece: the list of expectations is sized
  // from it (and from what its first lines hold) rather than grown.
  void Size(std::size_t bytes) { size_ = bytes; }
  void Feed(std::string_view piece);
  // The end of the text: ParseScript's outcome and message.
  bool Finish(Script* out, std::string* error);

 private:
  bool Parse(std::string_view line);  // line line_ (from 1), without its '\n'
  bool Fail(const std::string& message);
  void SizeExpectations(std::size_t parsed_bytes);
  // Adds [first, last) to the line carried over; `at` is where in the text it starts, when it is new.
  void Carry(const char* first, const char* last, std::size_t at);
  // After a parse error only a NUL byte further on could change the message: its line is counted.
  void Skim(const char* first, const char* last);

  Script script_;
  std::string partial_;            // the line begun in an earlier piece
  std::size_t partial_start_ = 0;  // where it starts in the text
  std::size_t size_ = 0;
  std::size_t fed_ = 0;
  int line_ = 0;  // lines ended (by '\n') so far, or the one being parsed
  bool failed_ = false;
  bool nul_ = false;  // a NUL byte on line line_, which ends the reading
  std::string error_;
  bool sized_ = false;
  double last_time_ = 0;
  std::string last_time_text_;  // as written, for the message when times go backwards
  bool has_last_ = false;
  ScriptExpectations::Entry last_;  // the last expectation read, and its line after its time
  std::string last_after_time_;
};

// Parses script text; false with "PATH:LINE: message" (LINE from 1) for the first malformed line, leaving
// *out as it was. A null out only checks the text; a null error drops the message.
bool ParseScript(const std::string& text, const std::string& path, Script* out, std::string* error);
// An unreadable file gives "PATH:0: cannot read script file".
bool ReadScriptFile(const std::string& path, Script* out, std::string* error);

}  // namespace sim
