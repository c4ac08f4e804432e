/*
 * Turns page commands into calls on a flight's simulation and reports each click, key or focus
 * change as a status with a sentence. ApplyPageInput answers 200 for a command carried out, also
 * for a click that hits nothing, 409 for one the flight's present state rules out, and 400 for one
 * it cannot act on. Reloads go through ReloadModules instead, which returns the images used so
 * that a later call can repeat them.
 */
#include "sim/live/page_inputs.h"

#include <algorithm>

#include "sim/flight/click_effect.h"
#include "sim/flight/craft.h"
#include "sim/io/number.h"
#include "sim/session/module_reload.h"

namespace sim {
namespace {

// As `click-at` in a script: the area under the picture point, by the same picking, takes a press by the
// same path.
int Click(Flight* flight, double u, double v, std::string* said) {
  CockpitHost& cockpit = flight->simulation().cockpit_host();
  if (!cockpit.focus()) {
    *said = "no vessel has the focus: click ignored";
    return 409;
  }
  const int area = cockpit.PickAt(u, v);
  // Area 0 means nothing was picked: no press is sent, and the switch below takes kNoArea without
  // reading the default outcome.
  const ClickOutcome outcome = area ? flight->Click(area, PANEL_MOUSE_LBDOWN) : ClickOutcome{};
  switch (area ? outcome.refusal : ClickRefusal::kNoArea) {
    case ClickRefusal::kNone:
      *said = "clicked area " + std::to_string(area) + " (" + CockpitAreaName(area) + ")" +
              (outcome.changed.empty() ? "" : ": " + outcome.changed);
      return 200;
    case ClickRefusal::kNoArea:
      *said = "click at " + ShortNumber(u) + " " + ShortNumber(v) + ": no click area there";
      return 200;
    case ClickRefusal::kNotTaken:
      *said = "area " + std::to_string(area) + " does not take a left-button press";
      return 200;
    case ClickRefusal::kNoCockpit: *said = "the focus vessel has no cockpit: click ignored"; return 409;
    case ClickRefusal::kNotOnReplay: *said = "area " + std::to_string(area) + " ignores replayed clicks"; return 409;
  }
  return 400;
}

}  // namespace

bool ChangesFlight(LiveCommandKind kind) {
  return kind == LiveCommandKind::kClickAt || kind == LiveCommandKind::kKey || kind == LiveCommandKind::kFocus ||
         kind == LiveCommandKind::kReload;
}

int ApplyPageInput(Flight* flight, const LiveCommand& command, std::string* said) {
  Simulation& simulation = flight->simulation();
  switch (command.kind) {
    case LiveCommandKind::kClickAt: return Click(flight, command.u, command.v, said);
    case LiveCommandKind::kKey: {
      Vessel* focus = simulation.cockpit_host().focus();
      if (!focus) {
        *said = "no vessel has the focus: key ignored";
        return 409;
      }
      ClickEffect watch(simulation, flight->pacer());  // what a key changes, as for a click
      // Before and After must bracket the key press, as the effect reported is what differs
      // between them.
      watch.Before();
      simulation.module_host().PressKey(focus, static_cast<DWORD>(command.code), command.down);
      const std::string effect = watch.After();
      *said = "key " + std::to_string(command.code) + (command.down ? "" : " up") + " to " + focus->name() +
              (effect == "no effect" ? "" : ": " + effect);
      return 200;
    }
    case LiveCommandKind::kFocus:
      if (Vessel* vessel = simulation.world().FindVessel(command.vessel)) {
        simulation.cockpit_host().Enter(vessel);
        *said = "focus on " + vessel->name();
        return 200;
      }
      *said = std::string("no vessel named ") + command.vessel + ": the focus stays";
      return 400;
    // A reload lands here too, although ChangesFlight is true for it: callers pass it to
    // ReloadModules.
    default: *said = "not a command of the flight's own"; return 400;
  }
}

ModulesReload ReloadModules(Simulation* simulation, const std::vector<ReloadedModule>* again) {
  std::vector<std::string> names;
  if (again) {
    // Copied one for one, so that names[i] and (*again)[i] stay the same module in the loop below.
    for (const ReloadedModule& module : *again) names.push_back(module.name);
  } else {
    for (const auto& vessel : simulation->world().vessels()) {
      const Module* module = vessel->module();
      // Each module is reloaded once, in the order first met: vessels flying A, B, A give the
      // names A, B.
      if (module && std::find(names.begin(), names.end(), module->name()) == names.end()) {
        names.push_back(module->name());
      }
    }
  }
  ModulesReload result;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string* image = again ? (*again)[i].image.get() : nullptr;
    if (again && !image) continue;  // refused as it was opened: nothing changed
    const ReloadOutcome outcome = ReloadModule(simulation, names[i], image);
    // Recorded before the refusal check, so a refused module keeps its entry. A null image marks
    // one with no bytes to repeat, which a later call with again skips.
    result.modules.push_back(
        ReloadedModule{names[i], outcome.image.empty() ? nullptr : std::make_shared<const std::string>(outcome.image)});
    if (!outcome.reloaded) {
      result.message += (result.message.empty() ? "" : "; ") + std::string("reload refused: ") + outcome.message;
      continue;
    }
    result.reloaded = true;
    result.carried = outcome.carried;  // every reload carries the whole fleet over
    if (!outcome.message.empty()) result.message += (result.message.empty() ? "" : "; ") + outcome.message;
  }
  if (names.empty()) result.message = "reload: no vessel flies with a module";
  return result;
}

}  // namespace sim
