// The host's default callbacks: what a vessel class gets for every callback it leaves alone.
#include "sim/api/bodies.h"
#include "sim/cockpit/hud.h"
#include "sim/files/host_items.h"
#include "sim/files/scenario_io.h"
#include "sim/world/vessel.h"

// The base constructor runs first, so the most derived class sets the final value: a VESSEL3
// passes through 1 and ends with 2.
VESSEL2::VESSEL2(OBJHANDLE h, int fmodel) : VESSEL(h, fmodel) { version = 1; }
VESSEL3::VESSEL3(OBJHANDLE h, int fmodel) : VESSEL2(h, fmodel) { version = 2; }

namespace sim {
namespace body {

// The name is the class, an underscore and the callback, and the object and its handle come first.
// Both must fit the declarations that bodies.h expands, since the entry points call these
// functions by that pattern.
void VESSEL2_clbkSetClassCaps(VESSEL2&, OBJHANDLE, FILEHANDLE) {}

void VESSEL2_clbkSaveState(VESSEL2&, OBJHANDLE hVessel, FILEHANDLE scn) {
  // The cast is unchecked: a handle that is not null must point to a ScenarioWriter.
  auto* writer = static_cast<ScenarioWriter*>(scn);
  // With a null handle, or a writer that does not want the host's items, nothing is written. An
  // override that still wants these items has to call this default itself, as
  // VELTRIX::clbkSaveState does.
  if (writer && writer->wants_host_items()) WriteHostItems(*Vessel::FromHandle(hVessel), writer);
}

void VESSEL2_clbkLoadStateEx(VESSEL2& self, OBJHANDLE, FILEHANDLE scn, void* status) {
  // Set by each successful read and used only inside the loop. A read that returns false, at the
  // end or because it was made to fail, stops the loop. An override replaces this loop entirely,
  // so it must pass on the lines it does not know.
  char* line;
  while (::oapiReadScenario_nextline(scn, line)) self.ParseScenarioLineEx(line, status);
}

void VESSEL2_clbkSetStateEx(VESSEL2&, OBJHANDLE, const void*) {}
void VESSEL2_clbkPostCreation(VESSEL2&, OBJHANDLE) {}
void VESSEL2_clbkFocusChanged(VESSEL2&, OBJHANDLE, bool, OBJHANDLE, OBJHANDLE) {}
void VESSEL2_clbkPreStep(VESSEL2&, OBJHANDLE, double, double, double) {}
void VESSEL2_clbkPostStep(VESSEL2&, OBJHANDLE, double, double, double) {}
// False reports the event as not handled, the same answer VELTRIX gives for events other than its
// own.
bool VESSEL2_clbkPlaybackEvent(VESSEL2&, OBJHANDLE, double, double, const char*, const char*) { return false; }
void VESSEL2_clbkVisualCreated(VESSEL2&, OBJHANDLE, VISHANDLE, int) {}
void VESSEL2_clbkVisualDestroyed(VESSEL2&, OBJHANDLE, VISHANDLE, int) {}
void VESSEL2_clbkDrawHUD(VESSEL2&, OBJHANDLE, int, const HUDPAINTSPEC*, HDC) {}
void VESSEL2_clbkRCSMode(VESSEL2&, OBJHANDLE, int) {}
void VESSEL2_clbkADCtrlMode(VESSEL2&, OBJHANDLE, DWORD) {}
void VESSEL2_clbkHUDMode(VESSEL2&, OBJHANDLE, int) {}
void VESSEL2_clbkMFDMode(VESSEL2&, OBJHANDLE, int, int) {}
void VESSEL2_clbkNavMode(VESSEL2&, OBJHANDLE, int, bool) {}
void VESSEL2_clbkDockEvent(VESSEL2&, OBJHANDLE, int, OBJHANDLE) {}
void VESSEL2_clbkAnimate(VESSEL2&, OBJHANDLE, double) {}
int VESSEL2_clbkConsumeDirectKey(VESSEL2&, OBJHANDLE, char*) { return 0; }
// Zero leaves the key unconsumed; VELTRIX returns 1 for the key it takes.
int VESSEL2_clbkConsumeBufferedKey(VESSEL2&, OBJHANDLE, DWORD, bool, char*) { return 0; }
bool VESSEL2_clbkLoadGenericCockpit(VESSEL2&, OBJHANDLE) { return false; }
bool VESSEL2_clbkLoadPanel(VESSEL2&, OBJHANDLE, int) { return false; }
bool VESSEL2_clbkPanelMouseEvent(VESSEL2&, OBJHANDLE, int, int, int, int) { return false; }
bool VESSEL2_clbkPanelRedrawEvent(VESSEL2&, OBJHANDLE, int, int, SURFHANDLE) { return false; }
bool VESSEL2_clbkLoadVC(VESSEL2&, OBJHANDLE, int) { return false; }
bool VESSEL2_clbkVCMouseEvent(VESSEL2&, OBJHANDLE, int, int, VECTOR3&) { return false; }
bool VESSEL2_clbkVCRedrawEvent(VESSEL2&, OBJHANDLE, int, int, SURFHANDLE) { return false; }

// This does not fall back to the VESSEL2 form without the last argument, so an override of that
// form alone is not reached from here.
bool VESSEL3_clbkPanelMouseEvent(VESSEL3&, OBJHANDLE, int, int, int, int, void*) { return false; }
bool VESSEL3_clbkPanelRedrawEvent(VESSEL3&, OBJHANDLE, int, int, SURFHANDLE, void*) { return false; }
int VESSEL3_clbkGeneric(VESSEL3&, OBJHANDLE, int, int, void*) { return 0; }
bool VESSEL3_clbkLoadPanel2D(VESSEL3&, OBJHANDLE, int, PANELHANDLE, DWORD, DWORD) { return false; }

// Unlike the empty VESSEL2 default, this one draws, and it passes on the result of DrawDefaultHud.
bool VESSEL3_clbkDrawHUD(VESSEL3&, OBJHANDLE hVessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) {
  return DrawDefaultHud(*Vessel::FromHandle(hVessel), mode, hps, skp);
}

void VESSEL3_clbkRenderHUD(VESSEL3&, OBJHANDLE, int, const HUDPAINTSPEC*, SURFHANDLE) {}
// Both outputs are written, so the caller reads a zero force and not whatever the variables held
// before.
void VESSEL3_clbkGetRadiationForce(VESSEL3&, OBJHANDLE, const VECTOR3&, VECTOR3& F, VECTOR3& pos) {
  F = _V(0, 0, 0);
  pos = _V(0, 0, 0);
}

}  // namespace body
}  // namespace sim
