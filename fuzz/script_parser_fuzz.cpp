// Feeds arbitrary bytes to the script parser; any crash, hang or sanitizer report is a bug.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/files/script.h"

// Parses the input twice, whole and in pieces, and traps unless both give the same result. A
// script that was taken then has its events and expectations checked one by one; a refusal must
// carry an error that begins with the path and a colon.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = "fuzz.vxs";
  sim::Script script;
  std::string error;
  const bool parsed = sim::ParseScript(text, path, &script, &error);
  // A file is read in pieces: cut where the input's first byte says, the outcome must be the same.
  sim::ScriptStream stream(path);
  // Gives 1 to 61 bytes: a first byte of 60 cuts at 61, and 61 cuts at 1 again. It is never 0,
  // which would keep the loop below from advancing.
  const std::size_t cut = size ? 1 + data[0] % 61 : 1;
  for (std::size_t at = 0; at < size; at += cut) stream.Feed(std::string_view(text).substr(at, cut));
  sim::Script pieces;
  std::string pieces_error;
  // Finish stands first because it fills pieces and pieces_error, which the later operands read.
  if (stream.Finish(&pieces, &pieces_error) != parsed || pieces_error != error ||
      pieces.events.size() != script.events.size() || pieces.expectations.size() != script.expectations.size()) {
    __builtin_trap();
  }
  if (parsed) {
    // What a parse lets through must keep the promises the run relies on.
    double last = 0;
    int last_line = 0;
    for (const sim::ScriptEvent& e : script.events) {
      // Times may repeat but lines must rise, so a line yields at most one event. NaN needs the
      // isfinite test, since it passes the ordering one.
      if (!std::isfinite(e.time) || e.time < last || e.line <= last_line) __builtin_trap();
      if (e.vessel.find_first_of(": \t\r\n@") != std::string::npos) __builtin_trap();
      last = e.time;
      last_line = e.line;
      switch (e.kind) {
        case sim::ScriptEventKind::kKey:
          if (e.code < 0 || e.code > 255) __builtin_trap();
          break;
        case sim::ScriptEventKind::kClick:
          if (e.event < 0) __builtin_trap();
          break;
        case sim::ScriptEventKind::kClickAt:
          if (!std::isfinite(e.u) || !std::isfinite(e.v)) __builtin_trap();
          break;
        case sim::ScriptEventKind::kThrust:
          // The level's range is negated as a whole so that NaN traps too.
          if (e.code < 3 || e.code > 14 || !(e.level >= 0 && e.level <= 1)) __builtin_trap();
          break;
        case sim::ScriptEventKind::kFocus:
        case sim::ScriptEventKind::kSave:
          if (e.text.empty() || !e.vessel.empty()) __builtin_trap();
          break;
      }
    }
    for (const sim::ScriptExpectation& x : script.expectations) {
      if (!std::isfinite(x.from) || !std::isfinite(x.to) || x.from < 0 || x.to < x.from) __builtin_trap();
      // Without a span the expectation covers a single instant.
      if (!x.span && x.to != x.from) __builtin_trap();
      if (!std::isfinite(x.tolerance) || x.tolerance < 0 || (!x.has_tolerance && x.tolerance != 0)) __builtin_trap();
      if (x.value.empty() || x.vessel.find_first_of(": \t\r\n@") != std::string::npos) __builtin_trap();
    }
  } else if (error.compare(0, path.size() + 1, path + ":") != 0) {
    // An empty or shorter error also fails the prefix comparison and ends here.
    __builtin_trap();
  }
  return 0;
}
