#include "sim/session/module_host.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "sim/files/host_items.h"
#include "sim/memory/heap_trim.h"
#include "sim/session/step_callbacks.h"
#include "sim/world/docking.h"
#include "sim/world/teardown_links.h"

namespace sim {

ModuleHost::ModuleHost(std::string modules_dir, std::string data_dir, int flight_model, World& world,
                       CockpitHost& cockpit_host, Warnings& warnings)
    : modules_(std::move(modules_dir), std::move(data_dir)),
      flight_model_(flight_model),
      world_(world),
      cockpit_host_(cockpit_host),
      warnings_(warnings) {}

Vessel* ModuleHost::CreateVessel(const std::string& name, const std::string& class_name,
                                 const std::vector<ScenarioLine>* lines, std::string* error,
                                 const std::function<void(Vessel*)>& host_state) {
  Module* module = modules_.Acquire(class_name, error);
  if (!module) return nullptr;
  auto vessel = std::make_unique<Vessel>(name, class_name);
  VESSEL* created = module->exports().ovcInit(vessel->handle(), flight_model_);
  if (!created) {
    *error = "module " + class_name + " created no vessel for '" + name + "'";
    modules_.Release(module);
    return nullptr;
  }
  // Every vessel class derives from VESSEL2, which carries the callback table.
  VESSEL2* iface = static_cast<VESSEL2*>(created);
  vessel->set_iface(iface, module, StepCallbacksOf(iface));
  Vessel* result = world_.Add(std::move(vessel));

  iface->clbkSetClassCaps(nullptr);
  if (host_state) host_state(result);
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

bool ModuleHost::Load(const ScenarioFile& scenario, ScenarioFile* releasing, std::string* error) {
  const std::size_t first = world_.vessels().size();
  world_.Reserve(first + scenario.ships.size());
  std::vector<std::pair<std::size_t, int>> docked_lines;  // few: docked pairs only
  for (std::size_t i = 0; i < scenario.ships.size(); ++i) {
    const ScenarioShip& ship = scenario.ships[i];
    std::string why;
    Vessel* vessel = CreateVessel(ship.name, ship.class_name, &ship.items, &why);
    if (!vessel) {
      *error = scenario.path + ":" + std::to_string(ship.line) + ": " + why;
      return false;
    }
    for (const ScenarioLine& item : unread_items_) {
      std::string key = item.text.substr(0, item.text.find_first_of(" \t"));
      warnings_.Warn(scenario.path + ":" + std::to_string(item.line) + ": item '" + key + "' of vessel '" + ship.name +
                     "' is read by neither the host nor module " + ship.class_name + ", ignored");
    }
    if (!vessel->docked_name.empty()) {
      int line = ship.line;
      for (const ScenarioLine& item : ship.items) {
        HostItem parsed;
        std::string ignored;
        if (ParseHostItem(item.text.c_str(), &parsed, &ignored) == HostItemKind::kDocked) line = item.line;
      }
      docked_lines.emplace_back(i, line);
    }
    if (releasing) {
      std::vector<ScenarioLine>().swap(releasing->ships[i].items);
      if (i % 4096 == 4095) ReturnFreedHeapPages();  // a walk over the heap's free blocks, now and then
    }
  }
  if (!LinkDockedPairs(scenario, first, docked_lines, error)) return false;
  // The pilot starts in the first vessel's virtual cockpit.
  if (!world_.vessels().empty()) cockpit_host_.Enter(world_.vessels().front().get());
  return true;
}

namespace {
// Saved positions and attitudes are rounded to a millionth; a pair docked at the edge of the range
// may come back a hair beyond it.
const double kSavedDockSlack = 1e-4;  // m
}  // namespace

bool ModuleHost::LinkDockedPairs(const ScenarioFile& scenario, std::size_t first,
                                 const std::vector<std::pair<std::size_t, int>>& docked_lines, std::string* error) {
  // The reader has made sure that DOCKED items pair; whether the ports can be docked is known only now
  // that the modules have defined them. The vessels by name, for the mates: a sorted list, not a map,
  // since a big fleet's load is where its memory peaks.
  const World::VesselList& vessels = world_.vessels();
  std::vector<Vessel*> by_name;
  if (!docked_lines.empty()) {
    by_name.reserve(vessels.size());
    for (const auto& vessel : vessels) by_name.push_back(vessel.get());
    // Among vessels of one name (one loaded before the scenario), the last in the list.
    std::stable_sort(by_name.begin(), by_name.end(),
                     [](const Vessel* a, const Vessel* b) { return a->name() < b->name(); });
  }
  for (auto [ship, line] : docked_lines) {
    Vessel* vessel = vessels[first + ship].get();
    if (vessel->docked_to()) continue;
    auto after = std::upper_bound(by_name.begin(), by_name.end(), vessel->docked_name,
                                  [](const std::string& name, const Vessel* v) { return name < v->name(); });
    if (after == by_name.begin() || (*std::prev(after))->name() != vessel->docked_name) continue;
    Vessel* mate = *std::prev(after);
    const std::string at = scenario.path + ":" + std::to_string(line) + ": ";
    for (const Vessel* v : {vessel, mate}) {
      if (!v->def().dock.defined) {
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
    vessel->set_docked_to(mate);
    mate->set_docked_to(vessel);
  }
  return true;
}

void ModuleHost::DestroyVessel(Vessel* vessel) {
  // Searched from the back: a fleet torn down from its end finds each vessel at once.
  const World::VesselList& vessels = world_.vessels();
  auto found = std::find_if(vessels.rbegin(), vessels.rend(), [&](const auto& v) { return v.get() == vessel; });
  if (found == vessels.rend()) return;
  // A scenario can leave links one-sided (two vessels naming the same mate), so every vessel is looked at.
  for (const auto& other : vessels) {
    if (other->docked_to() == vessel) other->set_docked_to(nullptr);
  }
  // A reverse iterator's base lies one element further on, so it is advanced first: for the last
  // of three vessels this gives index 2, not the end.
  Remove(std::next(found).base());
}

void ModuleHost::DestroyAll() {
  const World::VesselList& vessels = world_.vessels();
  TeardownLinks links(vessels);
  while (!vessels.empty()) {
    // The links go first, as Remove destroys the vessel. The list is a reference and shrinks with
    // each round.
    links.Unlink(vessels.back().get());
    Remove(vessels.end() - 1);
  }
}

// The order matters: the cockpit lets go while the vessel still exists, ovcExit runs while its
// code is loaded, and the module is released last because that may unload it. The module pointer
// is fetched before set_iface clears it.
void ModuleHost::Remove(World::VesselList::const_iterator it) {
  Vessel* vessel = it->get();
  cockpit_host_.Forget(vessel);
  Module* module = vessel->module();
  if (vessel->iface()) module->exports().ovcExit(vessel->iface());
  vessel->set_iface(nullptr, nullptr);
  world_.Erase(it);
  modules_.Release(module);
}

namespace {

// Calls call(object) for every object of the fleet whose class overrides the callback, in list order;
// for every object while host calls are watched, so that the trace shows each call.
template <typename Call>
void CallEach(const Fleet& fleet, StepCallback callback, Call call) {
  const bool every = fleet.callers(callback) == fleet.size() || EveryStepCallbackCalled();
  if (!every && fleet.callers(callback) == 0) return;
  for (std::size_t i = 0; i < fleet.size(); ++i) {
    if (every || (fleet.calls(i) & callback)) call(fleet.object(i));
  }
}

}  // namespace

void ModuleHost::PreStep(double simt, double simdt) {
  CallEach(world_.fleet(), kPreStep, [&](VESSEL2* object) { object->clbkPreStep(simt, simdt, 0.0); });
}

void ModuleHost::PostStep(double simt, double simdt) {
  CallEach(world_.fleet(), kPostStep, [&](VESSEL2* object) { object->clbkPostStep(simt, simdt, 0.0); });
}

std::vector<ScenarioLine> ModuleHost::SaveVessel(const Vessel& vessel) const {
  ScenarioWriter writer;
  SaveVessel(vessel, &writer);
  return writer.lines();
}

void ModuleHost::SaveVessel(const Vessel& vessel, ScenarioWriter* writer) const {
  // Emptied first, so one writer can serve many vessels without carrying lines over.
  writer->Clear();
  vessel.iface()->clbkSaveState(writer);
}

ScenarioFile ModuleHost::Save(const std::string& description) const {
  ScenarioFile scenario;
  scenario.description = description;
  for (const auto& vessel : world_.vessels()) {
    ScenarioShip ship;
    ship.name = vessel->name();
    ship.class_name = vessel->class_name();
    ship.items = SaveVessel(*vessel);
    scenario.ships.push_back(std::move(ship));
  }
  return scenario;
}

// False for an unknown vessel or one without an interface; otherwise the module's own answer. It
// is given both the time now and the time of the recording.
bool ModuleHost::PlayEvent(const RecordedEvent& event) {
  Vessel* vessel = world_.FindVessel(event.vessel);
  if (!vessel || !vessel->iface()) return false;
  return vessel->iface()->clbkPlaybackEvent(world_.time(), event.time, event.type.c_str(), event.text.c_str());
}

int ModuleHost::PressKey(Vessel* vessel, DWORD key, bool down) {
  if (!vessel || !vessel->iface()) return 0;
  char kstate[256] = {};
  // The high bit marks a key as held, as in Windows key state arrays. Only this key is ever set,
  // so no modifier appears held; on release the table stays all zero.
  if (down && key < 256) kstate[key] = static_cast<char>(0x80);
  return vessel->iface()->clbkConsumeBufferedKey(key, down, kstate);
}

void ModuleHost::NoteUnreadItem(const char* line) {
  if (!*line) return;
  ScenarioLine item;
  // Outside a scenario load there is no reader, and the line is 0.
  item.line = loading_ ? loading_->current_line() : 0;
  item.text = line;
  unread_items_.push_back(std::move(item));
}

}  // namespace sim
