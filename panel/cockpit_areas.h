// The cockpit's areas as plain data: their ids, and what a click on each does. The module's layout,
// controls and painters use the ids; its controls act by CockpitAreaOf, and the host names the areas by
// it (the one file of the module the host reads, so it includes nothing).
#pragma once

enum CockpitArea {
  AREA_MFD0_POWER = 1,
  AREA_MFD1_POWER = 2,
  AREA_MFD0_SELECT = 3,  // key 59: mode selection
  AREA_MFD1_SELECT = 4,
  AREA_MFD0_PAGE = 5,  // key 41: next label page
  AREA_MFD1_PAGE = 6,
  AREA_MFD0_BUTTONS_0_5 = 7,    // 7..12: buttons 5 down to 0
  AREA_MFD0_BUTTONS_6_11 = 13,  // 13..18: buttons 11 down to 6
  AREA_MFD1_BUTTONS_0_5 = 19,   // 19..24
  AREA_MFD1_BUTTONS_6_11 = 25,  // 25..30
  AREA_MFD0_LABELS_0_5 = 31,
  AREA_MFD0_LABELS_6_11 = 32,
  AREA_MFD1_LABELS_0_5 = 33,
  AREA_MFD1_LABELS_6_11 = 34,
  AREA_PROPELLANT = 35,
  AREA_PUMP_STATUS = 36,
  AREA_PUMP_SWITCH = 39
};

// What a click on an area does: one host call (or the pump's toggle), decided by the id alone.
enum class AreaEffect {
  kNone,        // not a click area: a painted one, or no area of the cockpit
  kMfdPower,    // the display's power on or off
  kMfdSelect,   // the display's mode selection key
  kMfdPage,     // the display's next label page key
  kMfdButton,   // one of the display's twelve buttons, pressed or released as the click is
  kPumpSwitch,  // the pump toggled
};

struct AreaAction {
  AreaEffect effect = AreaEffect::kNone;
  int mfd = 0;     // the display, for every effect but kPumpSwitch
  int button = 0;  // kMfdButton's
};

constexpr AreaAction CockpitAreaOf(int id) {
  if (id == AREA_PUMP_SWITCH) return {AreaEffect::kPumpSwitch, 0, 0};
  if (id >= AREA_MFD0_POWER && id <= AREA_MFD1_PAGE) {
    const AreaEffect keys[3] = {AreaEffect::kMfdPower, AreaEffect::kMfdSelect, AreaEffect::kMfdPage};
    return {keys[(id - 1) / 2], (id - 1) % 2, 0};
  }
  if (id >= AREA_MFD0_BUTTONS_0_5 && id < AREA_MFD0_LABELS_0_5) {
    // Four columns of six, each listing its buttons from the lowest on the panel (5 or 11) up: display
    // 0's two columns, then display 1's.
    const int column = (id - AREA_MFD0_BUTTONS_0_5) / 6, row = (id - AREA_MFD0_BUTTONS_0_5) % 6;
    return {AreaEffect::kMfdButton, column / 2, (column % 2 == 0 ? 5 : 11) - row};
  }
  return {};
}
