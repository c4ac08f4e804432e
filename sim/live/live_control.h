// What the live page's flights share across resets: the queue they drain, the copy they publish, and
// the page's settings (pause, warp) and counters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/live/live_commands.h"
#include "sim/live/live_state.h"
#include "sim/live/reflight.h"

namespace sim {

// "Fly on from here": the next flight flies its first `step` steps at once with the page inputs logged
// before them, from the modules' bytes the flight began with, and goes on live from there.
struct FlyOn {
  long step = 0;
  std::vector<PageInput> inputs;
  std::vector<ReloadedModule> modules;
};

struct LiveControl {
  LiveCommandQueue* queue = nullptr;
  LivePublished* published = nullptr;
  std::string out_dir;  // the page's saves and recordings
  long flight = 0;      // flights begun: 1 at the start, one more each reset (or fly on)
  long segments = 0;    // segments ended (by a reset, a fly on, a module reload): the number of the last kept
  long commands = 0;    // page commands applied, in the order the queue numbered them
  bool paused = false;
  double warp = 1;                // 0: as fast as it goes
  std::string status;             // what the last command did, for the page
  std::unique_ptr<FlyOn> fly_on;  // set when the flight ended to fly on from a moment
};

}  // namespace sim
