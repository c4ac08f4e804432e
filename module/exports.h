// The module's six exports, for a program that links the module in instead of loading it.
#pragma once

#include "host/api_export.h"
#include "host/vessel_api.h"

DLLCLBK void InitModule(HINSTANCE hModule);
DLLCLBK void ExitModule(HINSTANCE hModule);
DLLCLBK const char* ModuleDate();
DLLCLBK int GetModuleVersion();
DLLCLBK VESSEL* ovcInit(OBJHANDLE hVessel, int flightmodel);
DLLCLBK void ovcExit(VESSEL* vessel);
