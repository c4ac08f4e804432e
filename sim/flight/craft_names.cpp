// The craft's names for its pump states and click areas: plain functions of a number, kept apart from
// the probe so that what only formats (the live page's answers) does not need a simulation. What each
// area does is the module's own table's, the one file of the module the host reads.
#include "panel/cockpit_areas.h"
#include "sim/flight/craft.h"

namespace sim {

const char* PumpStateName(int state) {
  static const char* const kNames[kPumpStates] = {"LOCKED", "READY", "RETRACT", "DEPLOY"};
  return state >= 0 && state < kPumpStates ? kNames[state] : "?";
}

std::string CockpitAreaName(int id) {
  const AreaAction area = CockpitAreaOf(id);
  const std::string display = "display " + std::to_string(area.mfd);
  switch (area.effect) {
    case AreaEffect::kMfdPower: return display + " power";
    case AreaEffect::kMfdSelect: return display + " mode selection";
    case AreaEffect::kMfdPage: return display + " next labels";
    case AreaEffect::kMfdButton: return display + " button " + std::to_string(area.button);
    case AreaEffect::kPumpSwitch: return "pump switch";
    case AreaEffect::kNone: break;
  }
  return "area " + std::to_string(id);
}

}  // namespace sim
