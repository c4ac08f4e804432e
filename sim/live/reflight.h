// The timeline's second flight: the live flight's scenario, script and page inputs flown again from
// t = 0, in this process and on the live flight's thread, to show the flight as it was at an earlier
// step. A flight is a function of its scenario and its inputs, so what it shows is what the live flight
// had, byte for byte (bench/RESULTS.md says why it is flown again rather than restored from a save).
//
// Its modules are loaded from the bytes the live flight's were, each from a copy of its own: a module
// started twice in one loaded instance would have its globals (its fonts) replaced under the live
// flight. The host API is turned to its session only while it is made, flies, paints or goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/files/trace_columns.h"
#include "sim/flight/flight.h"
#include "sim/live/live_commands.h"
#include "sim/live/page_inputs.h"

namespace sim {

// A page command that changed the flight, as the live flight applied it: before its step `step`
// (1 for the first), in the order logged. A reload carries the bytes it took.
struct PageInput {
  long step = 0;
  LiveCommand command;
  std::vector<ReloadedModule> reload;
};

// The flight at one step, as the page shows it.
struct FlightMoment {
  long step = 0;
  double time = 0;
  std::vector<TraceRow> rows;  // every vessel's, as the trace has them
  std::string csv;             // the same rows as the trace writes them, a line each
  int focus = -1;              // index into rows
  std::string eye_png;         // the focus vessel's cockpit; empty without one
  int eye_width = 0, eye_height = 0;
  std::vector<std::uint8_t> side;  // the side view's pixels (live_state.h's layout)
  int side_width = 0, side_height = 0;
};

class Reflight {
 public:
  // Sets up the second flight of inputs flown with options, its modules loaded from modules' bytes
  // through copies below copies_dir (a folder it makes and removes). Null with a message.
  static std::unique_ptr<Reflight> Start(const RunOptions& options, const FlightInputs& inputs,
                                         const std::vector<ReloadedModule>& modules, const std::string& copies_dir,
                                         std::string* error);
  ~Reflight();
  Reflight(const Reflight&) = delete;
  Reflight& operator=(const Reflight&) = delete;

  // Steps flown so far.
  long step() const { return step_; }
  // Flies on to step `to` (not before step()), applying the page inputs due; false with a message.
  bool FlyTo(long to, const std::vector<PageInput>& inputs, std::string* error);
  // The flight now, pictures and all.
  void Show(FlightMoment* moment);

 private:
  Reflight(const RunOptions& options, const FlightInputs& inputs, std::string copies_dir);

  std::unique_ptr<Flight> flight_;
  std::string copies_dir_;
  long step_ = 0;
  std::size_t next_input_ = 0;
};

}  // namespace sim
