// One simulation session: the wiring of the world, the module host, the flight log, the cockpit and
// the displays. The host API acts on the current session: the one most recently constructed, until it
// is destroyed; sim/api reaches it through Current() alone.
#pragma once

#include <string>

#include "sim/cockpit/cockpit_host.h"
#include "sim/cockpit/mfd.h"
#include "sim/session/flight_log.h"
#include "sim/session/module_host.h"
#include "sim/session/warnings.h"
#include "sim/world/world.h"

namespace sim {

struct SimulationOptions {
  std::string data_dir;     // holds Config/Vessels/, Meshes/ and Textures/
  std::string modules_dir;  // holds CLASS.so / CLASS.dll
  bool quiet = false;       // keep warnings off standard error (they are still collected)
  // Module files are loaded from copies made in this folder, which the session owns (module.h says
  // why); empty: from the files themselves.
  std::string module_copies_dir;
  // The simulator's flight-model setting, handed to each module's ovcInit: 0 the simple model, 1 the
  // realistic one.
  int flight_model = 1;
};

class Simulation {
 public:
  explicit Simulation(SimulationOptions options);
  ~Simulation();  // destroys every vessel, then unloads the modules
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The session the host API acts on; null when there is none.
  static Simulation* Current();
  // Makes session the one the host API acts on (null: none) and returns the one it was: a program that
  // flies a second session beside the first (the live timeline) turns the API to it while it acts on it.
  static Simulation* MakeCurrent(Simulation* session);

  const SimulationOptions& options() const { return options_; }
  World& world() { return world_; }
  const World& world() const { return world_; }
  ModuleHost& module_host() { return module_host_; }
  const ModuleHost& module_host() const { return module_host_; }
  // Every file the session has read to make its vessels: class files, module files, meshes and their
  // textures.
  // The run's outputs must not replace them.
  std::vector<std::string> FilesLoaded() const;
  FlightLog& flight_log() { return flight_log_; }
  const FlightLog& flight_log() const { return flight_log_; }
  Warnings& warnings() { return warnings_; }
  const Warnings& warnings() const { return warnings_; }
  // The pilot's place: the focus vessel's virtual cockpit, entered by CockpitHost::Enter.
  CockpitHost& cockpit_host() { return cockpit_host_; }
  const CockpitHost& cockpit_host() const { return cockpit_host_; }
  // The cockpit of the focus vessel, as its last clbkLoadVC declared it.
  Cockpit& cockpit() { return cockpit_host_.cockpit(); }
  const Cockpit& cockpit() const { return cockpit_host_.cockpit(); }
  MfdSet& mfds() { return mfds_; }
  const MfdSet& mfds() const { return mfds_; }

  // One time step of length dt: the vessels' pre-step callbacks at the step's start time, the
  // physics, their post-step callbacks at its end. It never paints the cockpit: whoever drives the
  // session decides when (the program's frame pacer; a test calls cockpit_host().Frame()).
  void Step(double dt);

 private:
  SimulationOptions options_;
  // Before the parts it is handed, so that its modules are unloaded after everything they made;
  // it only keeps the references until then.
  ModuleHost module_host_;
  Warnings warnings_;
  FlightLog flight_log_;
  World world_;
  CockpitHost cockpit_host_;
  MfdSet mfds_;
};

}  // namespace sim
