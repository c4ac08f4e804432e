/*
 * Wires one session's parts together, registers it as the process-wide current session, and
 * brackets each physics advance with the vessels' pre-step and post-step callbacks.
 */
#include "sim/session/simulation.h"

namespace sim {
namespace {
Simulation* current = nullptr;
}

Simulation* Simulation::Current() { return current; }

Simulation* Simulation::MakeCurrent(Simulation* session) {
  Simulation* was = current;
  current = session;
  return was;
}

Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)),
      module_host_(options_.modules_dir, options_.data_dir, options_.flight_model, world_, cockpit_host_, warnings_),
      warnings_(options_.quiet),
      world_(options_.data_dir),
      cockpit_host_(flight_log_) {
  module_host_.modules().set_copies_dir(options_.module_copies_dir);
  current = this;
}

Simulation::~Simulation() {
  // Has to happen in the body: members are destroyed in reverse order, so world_ and
  // cockpit_host_, which removing a vessel uses, go before module_host_.
  module_host_.DestroyAll();
  // Another session may be current by now and stays so; a session displaced earlier is not
  // restored.
  if (current == this) current = nullptr;
}

std::vector<std::string> Simulation::FilesLoaded() const {
  std::vector<std::string> files = module_host_.modules().files_loaded();
  const std::vector<std::string> meshes = world_.MeshFiles();
  files.insert(files.end(), meshes.begin(), meshes.end());
  return files;
}

void Simulation::Step(double dt) {
  const double start = world_.time();
  module_host_.PreStep(start, dt);
  world_.AdvancePhysics(dt);
  module_host_.PostStep(world_.time(), dt);
}

}  // namespace sim
