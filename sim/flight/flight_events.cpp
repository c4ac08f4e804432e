// The script's events applied to the flight: keys, clicks, thrust, focus changes and saves.
#include "sim/flight/flight.h"

#include "sim/files/file_util.h"
#include "sim/flight/click_effect.h"
#include "sim/io/number.h"
#include "sim/world/thruster_groups.h"

namespace sim {
// An event without @VESSEL goes where the keyboard and mouse go: to the focus vessel.
Vessel* Flight::Target(const std::string& name) const {
  if (!name.empty()) return simulation_->world().FindVessel(name);
  // With no focus vessel the world's first one stands in, so the world must hold at least one
  // vessel here.
  return simulation_->cockpit_host().focus() ? simulation_->cockpit_host().focus()
                                             : simulation_->world().vessels().front().get();
}

// Serves both the script's thrust events and the inputs replayed by ApplyDueEvents. A null vessel
// or a level the group does not take changes nothing and is not recorded, so the recording holds
// only inputs that took effect, stamped with the simulation time at which they did.
void Flight::SetThrust(Vessel* vessel, int group, double level) {
  if (!vessel || !SetGroupLevel(*vessel, static_cast<THGROUP_TYPE>(group), level)) return;
  if (recorder_.recording())
    recorder_.AddInput(RecordedInput{simulation_->world().time(), vessel->name(), group, level});
}

// FlyStep calls this before the step for each event due by the step's start, after the replayed
// inputs and events. Only a scenario file that cannot be written returns false, which ends the
// run; a click that goes nowhere is a warning and the flight goes on.
bool Flight::ApplyScriptEvent(const ScriptEvent& event, std::string* error) {
  Vessel* vessel = Target(event.vessel);
  switch (event.kind) {
    case ScriptEventKind::kKey:
      simulation_->module_host().PressKey(vessel, static_cast<DWORD>(event.code), event.down);
      break;
    case ScriptEventKind::kClick:
    case ScriptEventKind::kClickAt: ApplyClick(event, vessel); break;
    case ScriptEventKind::kThrust: SetThrust(vessel, event.code, event.level); break;
    // The vessel to enter is named by the event's text; the target found above plays no part.
    case ScriptEventKind::kFocus: simulation_->cockpit_host().Enter(simulation_->world().FindVessel(event.text)); break;
    case ScriptEventKind::kSave:
      if (!options_.script_saves) {
        simulation_->module_host().Save(inputs_.scenario.description);  // as the flight saved it, unwritten
        break;
      }
      if (!WriteScenarioFile(event.text, simulation_->module_host().Save(inputs_.scenario.description), error))
        return false;
      summary_.files.push_back(event.text);
      break;
  }
  return true;
}

ClickOutcome Flight::Click(int area, int event) {
  // A new watch for each click, so nothing noted for an earlier one is compared with this one.
  ClickEffect watch(*simulation_, pacer_);
  return simulation_->cockpit_host().Click(area, event, &watch);
}

// A click that reaches no area, or an area that does not take the event, is said so: the script is
// most likely wrong.
void Flight::ApplyClick(const ScriptEvent& event, Vessel* vessel) {
  std::string at = inputs_.script.path + ":" + std::to_string(event.line) + ": ";
  CockpitHost& cockpit = simulation_->cockpit_host();
  // A click without @VESSEL passes whenever there is a focus vessel, since Target returned that
  // one. With no focus, Target gave the first vessel, which differs from null, and the warning
  // says "nobody's".
  if (vessel != cockpit.focus()) {
    simulation_->warnings().Warn(at + "the cockpit is " + (cockpit.focus() ? cockpit.focus()->name() : "nobody") +
                                 "'s, click ignored");
    return;
  }
  int area = event.code;
  int mouse = event.event;
  // A position is turned into an area first and always clicks as a left button press; area 0 means
  // nothing lies there.
  if (event.kind == ScriptEventKind::kClickAt) {
    area = cockpit.PickAt(event.u, event.v);
    mouse = PANEL_MOUSE_LBDOWN;
    if (area == 0) {
      simulation_->warnings().Warn(at + "click-at " + ShortNumber(event.u) + " " + ShortNumber(event.v) +
                                   " reaches no click area of " + vessel->name() + "'s cockpit, ignored");
      return;
    }
  }
  const ClickOutcome outcome = Click(area, mouse);
  const std::string click = "click " + std::to_string(area);
  switch (outcome.refusal) {
    case ClickRefusal::kNone: break;
    case ClickRefusal::kNoCockpit:
      simulation_->warnings().Warn(at + click + ": " + vessel->name() + " has no cockpit to click, ignored");
      return;
    case ClickRefusal::kNoArea:
      simulation_->warnings().Warn(at + click + ": " + vessel->name() + "'s cockpit has no click area " +
                                   std::to_string(area) + ", ignored");
      return;
    case ClickRefusal::kNotTaken:
      simulation_->warnings().Warn(at + click + " " + std::to_string(mouse) + ": area " + std::to_string(area) +
                                   " does not take mouse event " + std::to_string(mouse) +
                                   " (one event, 1 2 4 8 16 or 32, that its mask " + std::to_string(outcome.mask) +
                                   " holds), ignored");
      return;
    case ClickRefusal::kNotOnReplay: return;  // a replay plays the recording's clicks, not the script's
  }
  const std::vector<ScriptEvent>& script = inputs_.script.events;
  // The event's index comes from its address, so it must be the script's own element and not a
  // copy: the event three past data() fills entry 3. One held elsewhere has no index and is not
  // noted.
  if (!script.empty() && &event >= script.data() && &event < script.data() + script.size()) {
    // Sized at the first click that is taken; later calls keep the entries already there. Until
    // then click_effects() is empty, so a reader cannot count on one entry per script event.
    click_effects_.resize(script.size());
    click_effects_[static_cast<std::size_t>(&event - script.data())] = outcome.changed;
  }
}

}  // namespace sim
