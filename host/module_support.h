// The host's module support: what the entry routine and the version query rely on.
#pragma once

#include "host/api_export.h"
#include "host/types.h"

// Called by the entry routine when the module is attached, before the host calls InitModule.
OAPIFUNC void InitLib(HINSTANCE hModule);
// A date text in the compiler's date form ("Aug 30 2010") as a comparable int.
OAPIFUNC int Date2Int(char* date);

// The module's version number, from the support library.
DLLCLBK int GetModuleVersion();
