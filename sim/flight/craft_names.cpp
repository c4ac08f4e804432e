// The craft's names for its pump states and click areas: plain functions of a number, kept apart from
// the probe so that what only formats (the live page's answers) does not need a simulation.
#include "sim/flight/craft.h"

namespace sim {

const char* PumpStateName(int state) {
  static const char* const kNames[kPumpStates] = {"LOCKED", "READY", "RETRACT", "DEPLOY"};
  return state >= 0 && state < kPumpStates ? kNames[state] : "?";
}

std::string CockpitAreaName(int id) {
  const std::string display = "display " + std::to_string((id - 1) % 2);
  if (id == 39) return "pump switch";
  if (id == 1 || id == 2) return display + " power";
  if (id == 3 || id == 4) return display + " mode selection";
  if (id == 5 || id == 6) return display + " next labels";
  if (id >= 7 && id <= 30) {
    // Four columns of six, each from its bottom button up: 5..0, 11..6 of display 0, then display 1's.
    const int column = (id - 7) / 6, row = (id - 7) % 6;
    const int button = (column % 2 == 0 ? 5 : 11) - row;
    return "display " + std::to_string(column / 2) + " button " + std::to_string(button);
  }
  return "area " + std::to_string(id);
}

}  // namespace sim
