// A vessel module rebuilt while it flies: the module file loaded anew and every vessel carried over to
// it, as the simulator would end the old module and load a scenario saved at this moment, except that
// what the host owns is kept exactly rather than through the scenario's rounded items.
#pragma once

#include <string>

namespace sim {

class Simulation;

struct ReloadOutcome {
  bool reloaded = false;
  int carried = 0;      // vessels carried over (to the old module again when the new one is refused)
  std::string message;  // why it was refused, or what went wrong carrying a vessel over
  // The bytes of the module the vessels were carried over to, or tried to be (empty when the file was
  // refused as it was opened, which changes nothing): what a second flight of the same inputs reloads.
  std::string image;
};

// Reloads the module named (the module of class VELTRIX is "VELTRIX") from its file as it is now:
//  1. the file is loaded (from a copy, when the session makes copies) and its exports are found; a file
//     that is not a module of this host, does not load or lacks an export is refused and the old module
//     flies on untouched ("VELTRIX.so: undefined symbol: ...");
//  2. every vessel saves its module's state through its own scenario items (clbkSaveState), and the
//     host notes what it owns of each: position, velocity, attitude, rotation, propellant, thruster
//     levels, docking, the focus and the cockpit;
//  3. every vessel is destroyed (ovcExit), the old module is unloaded (its exit routine), the new one
//     started (InitModule);
//  4. every vessel is created again in its place in the list as on a scenario load: ovcInit, class caps,
//     the host's state put back exactly, the module's items (clbkLoadStateEx), post-creation; the
//     docking links as they were; the pilot back in the cockpit of the vessel that had the focus. Should
//     the new module not make one of them (ovcInit gives none), every vessel made so far is destroyed
//     and the old module loaded again from its own bytes to make them all: refused, flying on as before.
// Vessels of other modules are carried over the same way, their modules kept loaded. The clock does not
// move. A module that is not loaded has nothing to carry over and is refused, as is one loaded from its
// file rather than a copy (SimulationOptions::module_copies_dir). With image, the new module is loaded
// from those bytes rather than from its file as it is now.
ReloadOutcome ReloadModule(Simulation* simulation, const std::string& module, const std::string* image = nullptr);

}  // namespace sim
