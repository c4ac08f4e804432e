// The three GDI fonts of the cockpit panel's painters, shared by every vessel of the module and alive from
// InitModule to ExitModule.
#pragma once

#include "host/platform.h"

enum ModuleFontIndex {
  FONT_LABELS = 0,      // bold Arial, button label strips
  FONT_READOUT = 1,     // Courier New, propellant readout
  FONT_PUMP_STATUS = 2  // small Courier New, pump status line
};

extern HFONT ModuleFonts[3];

void CreateModuleFonts();
void DeleteModuleFonts();
