// The module's exported boundary: set-up and tear-down of what vessels share, the build date, and
// creation and destruction of vessel instances.
#include <new>

#include "module/exports.h"
#include "panel/panel_fonts.h"
#include "vessel/veltrix.h"

DLLCLBK void InitModule(HINSTANCE) { CreateModuleFonts(); }

DLLCLBK void ExitModule(HINSTANCE) { DeleteModuleFonts(); }

DLLCLBK const char* ModuleDate() { return __DATE__; }

DLLCLBK VESSEL* ovcInit(OBJHANDLE hVessel, int flightmodel) {
  VELTRIX* vessel = new (std::nothrow) VELTRIX(hVessel, flightmodel);
  return vessel;
}

// The class has no virtual destructor: delete through the type ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) {
  if (vessel) delete static_cast<VELTRIX*>(vessel);
}
