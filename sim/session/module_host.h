// The module host: the modules that define vessels, and each vessel's life through them (creation,
// the step's callback passes, keys, recorded events, saving, destruction).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit_host.h"
#include "sim/files/recorder.h"
#include "sim/files/scenario_file.h"
#include "sim/files/scenario_io.h"
#include "sim/session/module.h"
#include "sim/session/warnings.h"
#include "sim/world/world.h"

namespace sim {

class ModuleHost {
 public:
  // The world, cockpit host and warnings outlive the module host's vessels. A class's module is the one
  // its Config/Vessels/CLASS.cfg below data_dir names; each vessel is made with the flight model given.
  ModuleHost(std::string modules_dir, std::string data_dir, int flight_model, World& world, CockpitHost& cockpit_host,
             Warnings& warnings);
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;

  ModuleSet& modules() { return modules_; }
  const ModuleSet& modules() const { return modules_; }

  // Creates a vessel of a module class: construction, class capabilities, the scenario lines when
  // given, post-creation. Null with a message when the module cannot give one. host_state, when given,
  // is called after the class capabilities, before the lines: where a scenario's host items are read.
  Vessel* CreateVessel(const std::string& name, const std::string& class_name, const std::vector<ScenarioLine>* lines,
                       std::string* error, const std::function<void(Vessel*)>& host_state = nullptr);
  // Every vessel of a scenario, then the docking links between them; the pilot enters the first.
  // False with a message.
  bool LoadScenario(const ScenarioFile& scenario, std::string* error) { return Load(scenario, nullptr, error); }
  // The same, letting each ship's lines go once its vessel is made (its name and file line stay), and
  // the freed pages go back to the system as the load goes: a big fleet's scenario would otherwise be
  // held whole beside the fleet it made.
  bool LoadScenarioReleasingLines(ScenarioFile* scenario, std::string* error) {
    return Load(*scenario, scenario, error);
  }
  // Destroys one vessel: links to it are cleared, its module's exit is called. Linear in the vessels.
  void DestroyVessel(Vessel* vessel);
  // Destroys every vessel from the last to the first, each as DestroyVessel does; linear in all.
  void DestroyAll();

  // The step's callback passes over every vessel, in the world's order.
  void PreStep(double simt, double simdt);
  void PostStep(double simt, double simdt);

  // The scenario as the vessels would save it now.
  ScenarioFile Save(const std::string& description) const;
  // What one vessel saves: the host's items, then the module's.
  std::vector<ScenarioLine> SaveVessel(const Vessel& vessel) const;
  // The same into a writer of the caller's, cleared first, so that its storage can be reused.
  void SaveVessel(const Vessel& vessel, ScenarioWriter* writer) const;

  // Hands a recorded event back to its vessel; false when the vessel is unknown or did not handle it.
  bool PlayEvent(const RecordedEvent& event);
  // A buffered key event for a vessel; returns what it answered (1 = consumed).
  int PressKey(Vessel* vessel, DWORD key, bool down);

  // A scenario line the vessel's module handed back to the host's parser and the host does not know
  // either: read by no one. Kept with its file line while the vessel's lines are being read.
  void NoteUnreadItem(const char* line);

 private:
  // Takes a vessel out of the world once nothing links to it: cockpit, module exit, list, module.
  void Remove(World::VesselList::const_iterator it);
  // releasing: the same scenario, whose ships' lines may go once read.
  bool Load(const ScenarioFile& scenario, ScenarioFile* releasing, std::string* error);
  // Links the DOCKED pairs of a scenario just loaded, whose first vessel is at `first` of the list;
  // docked_lines: the file line of each DOCKED item, by ship, in the ships' order. False with
  // "FILE:LINE: message" for a pair whose ports are missing or out of docking range.
  bool LinkDockedPairs(const ScenarioFile& scenario, std::size_t first,
                       const std::vector<std::pair<std::size_t, int>>& docked_lines, std::string* error);

  ModuleSet modules_;
  int flight_model_;
  World& world_;
  CockpitHost& cockpit_host_;
  Warnings& warnings_;
  const ScenarioReader* loading_ = nullptr;  // the lines of the vessel being created
  std::vector<ScenarioLine> unread_items_;   // of the vessel last created
};

}  // namespace sim
