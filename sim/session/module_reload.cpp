#include "sim/session/module_reload.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "sim/session/simulation.h"
#include "sim/world/thruster_groups.h"

namespace sim {
namespace {

// What a vessel is carried over with: its module's own items and what the host keeps of it.
struct CarriedVessel {
  std::string name;
  std::string class_name;
  std::vector<ScenarioLine> items;  // the module's alone: the host's state is kept below, unrounded
  Kinematics motion;
  std::vector<double> propellant;  // kg, by tank
  std::vector<double> levels;      // by thruster
  std::string docked_to;           // the mate's name; empty when undocked
  std::string docked_name;         // a scenario's DOCKED item, as read
  DockLink link;
  std::string link_mate;  // the name of link.mate
};

CarriedVessel Note(const ModuleHost& host, const Vessel& vessel, ScenarioWriter* writer) {
  CarriedVessel carried;
  carried.name = vessel.name();
  carried.class_name = vessel.class_name();
  host.SaveVessel(vessel, writer);
  carried.items = writer->lines();
  carried.motion = vessel.state();
  for (const auto& tank : vessel.resources) carried.propellant.push_back(tank->mass);
  for (const auto& thruster : vessel.thrusters) carried.levels.push_back(thruster->level);
  if (vessel.docked_to()) carried.docked_to = vessel.docked_to()->name();
  carried.docked_name = vessel.docked_name;
  carried.link = vessel.dock_link;
  if (carried.link.mate) carried.link_mate = carried.link.mate->name();
  carried.link.mate = nullptr;
  return carried;
}

// The host's own state back on a vessel the new module has just defined. Tanks and thrusters are
// matched by their place in the definition; a tank holds no more than the new definition lets it.
void PutBack(const CarriedVessel& carried, Vessel* vessel) {
  vessel->mutable_state() = carried.motion;
  const std::size_t tanks = std::min(carried.propellant.size(), vessel->resources.size());
  for (std::size_t i = 0; i < tanks; ++i) {
    PropellantResource& tank = *vessel->resources[i];
    tank.mass = std::clamp(carried.propellant[i], 0.0, tank.max_mass);
  }
  vessel->Wake();
  const std::size_t thrusters = std::min(carried.levels.size(), vessel->thrusters.size());
  for (std::size_t i = 0; i < thrusters; ++i) SetThrusterLevel(*vessel, *vessel->thrusters[i], carried.levels[i]);
  vessel->docked_name = carried.docked_name;
}

// Every vessel made again in list order, each with its items and the host's state; the lost ones with
// why. At the first one lost when first_only, no further one is tried.
std::vector<std::string> MakeAgain(ModuleHost* host, const std::vector<CarriedVessel>& fleet, bool first_only,
                                   std::map<std::string, Vessel*>* by_name) {
  std::vector<std::string> lost;
  for (const CarriedVessel& carried : fleet) {
    std::string why;
    Vessel* vessel = host->CreateVessel(carried.name, carried.class_name, &carried.items, &why,
                                        [&carried](Vessel* v) { PutBack(carried, v); });
    if (!vessel) {
      lost.push_back(carried.name + ": " + why);
      if (first_only) break;
      continue;
    }
    (*by_name)[carried.name] = vessel;
  }
  return lost;
}

}  // namespace

ReloadOutcome ReloadModule(Simulation* simulation, const std::string& name, const std::string* image) {
  ReloadOutcome outcome;
  ModuleHost& host = simulation->module_host();
  ModuleSet& modules = host.modules();
  // Loaded from the file itself, the module's image is the one the system would hand back again.
  if (modules.copies_dir().empty()) {
    outcome.message = "module " + name + " is loaded from its file, not a copy: it cannot be reloaded";
    return outcome;
  }
  if (!modules.Loaded(name)) {
    outcome.message = "module " + name + " is not loaded: no vessel flies with it";
    return outcome;
  }
  // The new module, whole and with every export, before anything of the old one is let go.
  std::unique_ptr<Module> fresh = modules.Open(name, &outcome.message, image);
  if (!fresh) return outcome;
  outcome.image = fresh->image();

  World& world = simulation->world();
  std::vector<CarriedVessel> fleet;
  fleet.reserve(world.vessels().size());
  ScenarioWriter writer(ScenarioWriter::Items::kModuleOnly);
  std::vector<Module*> kept;  // the other modules, held while their vessels are away
  for (const auto& vessel : world.vessels()) {
    fleet.push_back(Note(host, *vessel, &writer));
    Module* module = vessel->module();
    if (module && module->name() != name && std::find(kept.begin(), kept.end(), module) == kept.end()) {
      ++module->vessel_count;
      kept.push_back(module);
    }
  }
  const Vessel* focus = simulation->cockpit_host().focus();
  const std::string focus_name = focus ? focus->name() : std::string();

  // The old module's bytes, to go back to should the new one not make every vessel again.
  const std::string old_image = modules.Loaded(name)->image();
  const bool can_go_back = !old_image.empty();

  host.DestroyAll();  // the old module is unloaded after its last vessel
  modules.Stage(std::move(fresh));
  std::map<std::string, Vessel*> by_name;
  std::vector<std::string> lost = MakeAgain(&host, fleet, can_go_back, &by_name);
  outcome.reloaded = lost.empty() || !can_go_back;
  if (!lost.empty() && can_go_back) {
    // Every vessel or none: the old module is loaded again, from its own bytes, and makes them all.
    host.DestroyAll();
    std::unique_ptr<Module> unused = modules.Unstage(name);
    std::string why;
    std::unique_ptr<Module> old = modules.Open(name, &why, &old_image);
    outcome.message = modules.FileName(name) + ": the new module did not make every vessel again (" + lost.front() +
                      "): the old one flies on";
    by_name.clear();
    lost.clear();
    if (old) {
      modules.Stage(std::move(old));
      lost = MakeAgain(&host, fleet, false, &by_name);
    } else {
      for (const CarriedVessel& carried : fleet) lost.push_back(carried.name + " (" + why + ")");
    }
  }
  outcome.carried = static_cast<int>(by_name.size());
  for (const CarriedVessel& carried : fleet) {
    auto vessel = by_name.find(carried.name);
    if (vessel == by_name.end()) continue;
    auto mate = by_name.find(carried.docked_to);
    if (mate != by_name.end()) vessel->second->set_docked_to(mate->second);
    auto link_mate = by_name.find(carried.link_mate);
    vessel->second->dock_link = carried.link;
    vessel->second->dock_link.mate = link_mate != by_name.end() ? link_mate->second : nullptr;
  }
  for (Module* module : kept) modules.Release(module);
  // A module no vessel took (its every vessel lost) is not kept waiting.
  std::unique_ptr<Module> unused = modules.Unstage(name);

  auto pilot = by_name.find(focus_name);
  if (pilot != by_name.end()) simulation->cockpit_host().Enter(pilot->second);
  for (std::size_t i = 0; i < lost.size(); ++i) {
    outcome.message += (i ? "; " : outcome.message.empty() ? "not carried over: " : "; not carried over: ") + lost[i];
  }
  return outcome;
}

}  // namespace sim
