// What a page command changes in the flight itself: a click, a key, the focus, a module reload. The live
// flight and the timeline's second flight of the same inputs apply them by this one path, so that the
// second flight is the first, byte for byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/flight/flight.h"
#include "sim/live/live_commands.h"

namespace sim {

// Whether a command of this kind changes what the flight does (the others change its pacing, the page
// or files alone).
bool ChangesFlight(LiveCommandKind kind);

// Applies a click-at, key or focus command; the answer's status (LiveAnswer), and what it did or why
// not in *said.
int ApplyPageInput(Flight* flight, const LiveCommand& command, std::string* said);

// One module's part of a reload: the bytes it was carried over to (empty: refused as it was opened,
// which changed nothing).
struct ReloadedModule {
  std::string name;
  std::shared_ptr<const std::string> image;
};

struct ModulesReload {
  bool reloaded = false;  // any module
  int carried = 0;
  std::string message;  // the refusals and what went wrong, "; " between them
  std::vector<ReloadedModule> modules;
};

// Reloads every module a vessel of the simulation flies with, in the fleet's order, each from its file
// as it is now; with again, from the bytes an earlier reload took (ModulesReload::modules), each module
// in the order that reload took them.
ModulesReload ReloadModules(Simulation* simulation, const std::vector<ReloadedModule>* again = nullptr);

}  // namespace sim
