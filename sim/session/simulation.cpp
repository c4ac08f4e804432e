#include "sim/session/simulation.h"

#include <algorithm>
#include <cstdio>

#include "sim/files/host_items.h"
#include "sim/files/recorder.h"
#include "sim/files/scenario_io.h"
#include "sim/world/docking.h"
#include "sim/world/prefetch.h"
#include "sim/world/teardown_links.h"

namespace sim {
namespace {
Simulation* current = nullptr;
}

Simulation* Simulation::Current() { return current; }

Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)), modules_(options_.modules_dir) {
  current = this;
}

Simulation::~Simulation() {
  DestroyAll();
  if (current == this) current = nullptr;
}

Vessel* Simulation::CreateVessel(const std::string& name, const std::string& class_name,
                                 const std::vector<ScenarioLine>* lines, std::string* error) {
  Module* module = modules_.Acquire(class_name, error);
  if (!module) return nullptr;
  auto vessel = std::make_unique<Vessel>(this, name, class_name);
  VESSEL* created = module->exports().ovcInit(vessel->handle(), 1);
  if (!created) {
    *error = "module " + class_name + " created no vessel for '" + name + "'";
    modules_.Release(module);
    return nullptr;
  }
  // Every vessel class derives from VESSEL2, which carries the callback table.
  VESSEL2* iface = static_cast<VESSEL2*>(created);
  vessel->set_iface(iface, module);
  Vessel* result = vessel.get();
  vessels_.push_back(std::move(vessel));
  step_objects_.push_back(iface);

  iface->clbkSetClassCaps(nullptr);
  unread_items_.clear();
  if (lines) {
    ScenarioReader reader(lines);
    loading_ = &reader;
    iface->clbkLoadStateEx(&reader, result);
    loading_ = nullptr;
  }
  iface->clbkPostCreation();
  return result;
}

bool Simulation::LoadScenario(const ScenarioFile& scenario, std::string* error) {
  for (const ScenarioShip& ship : scenario.ships) {
    std::string why;
    if (!CreateVessel(ship.name, ship.class_name, &ship.items, &why)) {
      *error = scenario.path + ":" + std::to_string(ship.line) + ": " + why;
      return false;
    }
    for (const ScenarioLine& item : unread_items_) {
      std::string key = item.text.substr(0, item.text.find_first_of(" \t"));
      Warn(scenario.path + ":" + std::to_string(item.line) + ": item '" + key + "' of vessel '" + ship.name +
           "' is read by neither the host nor module " + ship.class_name + ", ignored");
    }
  }
  if (!LinkDockedPairs(scenario, error)) return false;
  // The pilot starts in the first vessel's virtual cockpit.
  if (!vessels_.empty()) SetFocus(vessels_.front().get());
  return true;
}

namespace {
// Saved positions and attitudes are rounded to a millionth; a pair docked at the edge of the range
// may come back a hair beyond it.
const double kSavedDockSlack = 1e-4;  // m
}  // namespace

bool Simulation::LinkDockedPairs(const ScenarioFile& scenario, std::string* error) {
  // The reader has made sure that DOCKED items pair; whether the ports can be docked is known only now
  // that the modules have defined them.
  std::map<std::string, Vessel*> by_name;
  for (const auto& vessel : vessels_) by_name[vessel->name()] = vessel.get();
  for (const ScenarioShip& ship : scenario.ships) {
    Vessel* vessel = by_name[ship.name];
    if (!vessel || vessel->docked_name.empty() || vessel->docked_to) continue;
    Vessel* mate = by_name[vessel->docked_name];
    if (!mate) continue;
    int line = ship.line;
    for (const ScenarioLine& item : ship.items) {
      HostItem parsed;
      std::string ignored;
      if (ParseHostItem(item.text.c_str(), &parsed, &ignored) == HostItemKind::kDocked) line = item.line;
    }
    const std::string at = scenario.path + ":" + std::to_string(line) + ": ";
    for (const Vessel* v : {vessel, mate}) {
      if (!v->def.dock.defined) {
        *error = at + "vessel '" + v->name() + "' is DOCKED but has no docking port";
        return false;
      }
    }
    const double distance = PortDistance(*vessel, *mate);
    if (!(distance <= kDockRange + kSavedDockSlack)) {
      char apart[64];
      std::snprintf(apart, sizeof apart, "%.3f m apart, more than the docking range of %g m", distance, kDockRange);
      *error = at + "the ports of DOCKED vessels '" + vessel->name() + "' and '" + mate->name() + "' are " + apart;
      return false;
    }
    vessel->docked_to = mate;
    mate->docked_to = vessel;
  }
  return true;
}

void Simulation::DestroyVessel(Vessel* vessel) {
  // Searched from the back: a fleet torn down from its end finds each vessel at once.
  auto found = std::find_if(vessels_.rbegin(), vessels_.rend(), [&](const auto& v) { return v.get() == vessel; });
  if (found == vessels_.rend()) return;
  // A scenario can leave links one-sided (two vessels naming the same mate), so every vessel is looked at.
  for (const auto& other : vessels_) {
    if (other->docked_to == vessel) other->docked_to = nullptr;
  }
  Remove(std::next(found).base());
}

void Simulation::DestroyAll() {
  TeardownLinks links(vessels_);
  while (!vessels_.empty()) {
    links.Unlink(vessels_.back().get());
    Remove(vessels_.end() - 1);
  }
}

void Simulation::Remove(std::vector<std::unique_ptr<Vessel>>::iterator it) {
  Vessel* vessel = it->get();
  cockpit_host_.Forget(vessel);
  Module* module = vessel->module();
  if (vessel->iface()) module->exports().ovcExit(vessel->iface());
  vessel->set_iface(nullptr, nullptr);
  step_objects_.erase(step_objects_.begin() + (it - vessels_.begin()));
  vessels_.erase(it);
  modules_.Release(module);
}

Vessel* Simulation::FindVessel(const std::string& name) const {
  for (const auto& vessel : vessels_) {
    if (vessel->name() == name) return vessel.get();
  }
  return nullptr;
}

void Simulation::PrefetchStepObject(std::size_t i) const {
  // Its table pointer and, right after the host's part, the class's own first members.
  if (i + kPrefetchAhead < step_objects_.size()) Prefetch(step_objects_[i + kPrefetchAhead], sizeof(VESSEL3) + 16);
}

void Simulation::Step(double dt) {
  double simt = time_ + dt;
  const bool ahead = step_objects_.size() >= kPrefetchFleet;
  for (std::size_t i = 0; i < step_objects_.size(); ++i) {
    if (ahead) PrefetchStepObject(i);
    step_objects_[i]->clbkPreStep(time_, dt, 0.0);
  }
  physics_.Step(vessels_, dt);
  time_ = simt;
  for (std::size_t i = 0; i < step_objects_.size(); ++i) {
    if (ahead) PrefetchStepObject(i);
    step_objects_[i]->clbkPostStep(simt, dt, 0.0);
  }
}

std::vector<ScenarioLine> Simulation::SaveVessel(const Vessel& vessel) const {
  ScenarioWriter writer;
  SaveVessel(vessel, &writer);
  return writer.lines();
}

void Simulation::SaveVessel(const Vessel& vessel, ScenarioWriter* writer) const {
  writer->Clear();
  vessel.iface()->clbkSaveState(writer);
}

ScenarioFile Simulation::Save(const std::string& description) const {
  ScenarioFile scenario;
  scenario.description = description;
  for (const auto& vessel : vessels_) {
    ScenarioShip ship;
    ship.name = vessel->name();
    ship.class_name = vessel->class_name();
    ship.items = SaveVessel(*vessel);
    scenario.ships.push_back(std::move(ship));
  }
  return scenario;
}

const Mesh* Simulation::LoadGlobalMesh(const std::string& name) {
  auto found = meshes_.find(name);
  if (found != meshes_.end()) return found->second.get();
  std::unique_ptr<Mesh> mesh;
  if (faults_.mesh_load_fails) {
    Warn("mesh '" + name + "' not loaded (fault switched on)");
  } else {
    std::string error;
    mesh = LoadMesh(options_.data_dir, name, &error);
    if (!mesh) {
      mesh_errors_.push_back(error);
      Warn("mesh '" + name + "' not loaded: " + error);
    }
    // Texture areas are restored from the textures as loaded before each repaint.
    if (mesh) {
      for (auto& texture : mesh->textures) {
        if (texture) texture->KeepAsBackground();
      }
    }
  }
  const Mesh* result = mesh.get();
  meshes_[name] = std::move(mesh);
  return result;
}

SURFHANDLE Simulation::ExhaustTexture(const std::string& name) {
  auto& slot = exhaust_textures_[name];
  if (!slot) slot = std::make_unique<Surface>(8, 8);
  return slot.get();
}

bool Simulation::RecordEvent(const Vessel& vessel, const std::string& type, const std::string& text) {
  event_log_.push_back(RecordedEvent{time_, vessel.name(), type, text});
  // A replay gives events back; recording them again would double them.
  if (recorder_ && !playback_) recorder_->AddEvent(event_log_.back());
  return true;
}

bool Simulation::PlayEvent(const RecordedEvent& event) {
  Vessel* vessel = FindVessel(event.vessel);
  if (!vessel || !vessel->iface()) return false;
  return vessel->iface()->clbkPlaybackEvent(time_, event.time, event.type.c_str(), event.text.c_str());
}

int Simulation::PressKey(Vessel* vessel, DWORD key, bool down) {
  if (!vessel || !vessel->iface()) return 0;
  char kstate[256] = {};
  if (down && key < 256) kstate[key] = static_cast<char>(0x80);
  return vessel->iface()->clbkConsumeBufferedKey(key, down, kstate);
}

void Simulation::NoteUnreadItem(const char* line) {
  if (!*line) return;
  ScenarioLine item;
  item.line = loading_ ? loading_->current_line() : 0;
  item.text = line;
  unread_items_.push_back(std::move(item));
}

void Simulation::Warn(const std::string& message) {
  warnings_.push_back(message);
  if (!options_.quiet) std::fprintf(stderr, "warning: %s\n", message.c_str());
}

}  // namespace sim
