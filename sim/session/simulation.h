// One simulation session: the host's world of vessels, the modules that define them, the global
// meshes, and the services the module reaches through the host API. The host API's free functions
// act on the current session: the one most recently constructed, until it is destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit_host.h"
#include "sim/cockpit/mfd.h"
#include "sim/files/recorder.h"
#include "sim/files/scenario_file.h"
#include "sim/session/call_trace.h"
#include "sim/session/faults.h"
#include "sim/session/module.h"
#include "sim/world/mesh.h"
#include "sim/world/physics.h"
#include "sim/world/vessel.h"

namespace sim {

struct SimulationOptions {
  std::string data_dir;     // holds Meshes/ and Textures/
  std::string modules_dir;  // holds CLASS.so / CLASS.dll
  bool quiet = false;       // keep warnings off standard error (they are still collected)
};

class Simulation {
 public:
  explicit Simulation(SimulationOptions options);
  ~Simulation();  // destroys every vessel, then unloads the modules
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The session the host API acts on; null when there is none.
  static Simulation* Current();

  const SimulationOptions& options() const { return options_; }
  ModuleSet& modules() { return modules_; }
  CallTrace& trace() { return trace_; }
  Faults& faults() { return faults_; }
  // The cockpit of the focus vessel, as its last clbkLoadVC declared it.
  Cockpit& cockpit() { return cockpit_host_.cockpit(); }
  const Cockpit& cockpit() const { return cockpit_host_.cockpit(); }
  CockpitHost& cockpit_host() { return cockpit_host_; }
  const CockpitHost& cockpit_host() const { return cockpit_host_; }
  // The vessel the pilot flies; the program sits in its virtual cockpit.
  Vessel* focus() const { return cockpit_host_.focus(); }
  void SetFocus(Vessel* vessel) { cockpit_host_.Enter(vessel); }
  MfdSet& mfds() { return mfds_; }
  const MfdSet& mfds() const { return mfds_; }

  // Creates a vessel of a module class: construction, class capabilities, the scenario lines when
  // given, post-creation. Null with a message when the module cannot give one.
  Vessel* CreateVessel(const std::string& name, const std::string& class_name,
                       const std::vector<ScenarioLine>* lines, std::string* error);
  // Every vessel of a scenario, then the docking links between them. False with a message.
  bool LoadScenario(const ScenarioFile& scenario, std::string* error);
  // Destroys one vessel: links to it are cleared, its module's exit is called. Linear in the vessels.
  void DestroyVessel(Vessel* vessel);
  // Destroys every vessel from the last to the first, each as DestroyVessel does; linear in all.
  void DestroyAll();

  const std::vector<std::unique_ptr<Vessel>>& vessels() const { return vessels_; }
  Vessel* FindVessel(const std::string& name) const;

  // One time step of length dt for every vessel. It never paints the cockpit: whoever drives the
  // session decides when (the program's frame pacer; a test calls cockpit_host().Frame()).
  void Step(double dt);
  double time() const { return time_; }

  // The scenario as the vessels would save it now.
  ScenarioFile Save(const std::string& description) const;
  // What one vessel saves: the host's items, then the module's.
  std::vector<ScenarioLine> SaveVessel(const Vessel& vessel) const;
  // The same into a writer of the caller's, cleared first, so that its storage can be reused.
  void SaveVessel(const Vessel& vessel, ScenarioWriter* writer) const;

  // Meshes loaded once for the session; null (and a warning) for one that cannot be loaded.
  const Mesh* LoadGlobalMesh(const std::string& name);
  // Why each mesh that could not be loaded was not, in the order they were asked for.
  const std::vector<std::string>& mesh_errors() const { return mesh_errors_; }
  SURFHANDLE ExhaustTexture(const std::string& name);

  // Every RecordEvent call of the session, in order, whether or not a recording keeps it.
  bool RecordEvent(const Vessel& vessel, const std::string& type, const std::string& text);
  const std::vector<RecordedEvent>& event_log() const { return event_log_; }
  // True while a recorded flight is replayed.
  bool playback() const { return playback_; }
  void set_playback(bool on) {
    playback_ = on;
    cockpit_host_.set_replaying(on);
  }
  // The recorder that keeps RecordEvent calls while recording; none by default.
  void set_recorder(Recorder* recorder) { recorder_ = recorder; }
  // Hands a recorded event back to its vessel; false when the vessel is unknown or did not handle it.
  bool PlayEvent(const RecordedEvent& event);
  // A buffered key event for a vessel; returns what it answered (1 = consumed).
  int PressKey(Vessel* vessel, DWORD key, bool down);

  void Warn(const std::string& message);
  const std::vector<std::string>& warnings() const { return warnings_; }

  // A scenario line the vessel's module handed back to the host's parser and the host does not know
  // either: read by no one. Kept with its file line while the vessel's lines are being read.
  void NoteUnreadItem(const char* line);

 private:
  // For the step's callback passes, ahead of vessel i (see prefetch.h).
  void PrefetchStepObject(std::size_t i) const;
  // Takes a vessel out of the world once nothing links to it: cockpit, module exit, list, module.
  void Remove(std::vector<std::unique_ptr<Vessel>>::iterator it);
  // Links the DOCKED pairs of a scenario just loaded; false with "FILE:LINE: message" for a pair
  // whose ports are missing or out of docking range.
  bool LinkDockedPairs(const ScenarioFile& scenario, std::string* error);

  SimulationOptions options_;
  ModuleSet modules_;  // first, so that it goes last, after everything its modules made
  CallTrace trace_;
  Faults faults_;
  CockpitHost cockpit_host_;
  MfdSet mfds_;
  std::map<std::string, std::unique_ptr<Mesh>> meshes_;
  std::vector<std::string> mesh_errors_;
  std::map<std::string, std::unique_ptr<Surface>> exhaust_textures_;
  std::vector<std::unique_ptr<Vessel>> vessels_;
  // vessels_[i]->iface(), kept beside the list: the step's callback passes read 8 bytes a vessel.
  std::vector<VESSEL2*> step_objects_;
  Physics physics_;
  std::vector<std::string> warnings_;
  const ScenarioReader* loading_ = nullptr;  // the lines of the vessel being created
  std::vector<ScenarioLine> unread_items_;   // of the vessel last created
  std::vector<RecordedEvent> event_log_;
  bool playback_ = false;
  Recorder* recorder_ = nullptr;
  double time_ = 0;
};

}  // namespace sim
