// Area ids of the virtual cockpit, shared by its layout, its controls and its painters.
#pragma once

#include "host/platform.h"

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

const DWORD MFD_KEY_SELECT = 59;  // 0x3B
const DWORD MFD_KEY_PAGE = 41;    // 0x29

// Mesh textures that carry the painted areas.
const DWORD TEX_PANEL = 5;
const DWORD TEX_LABELS = 6;
