#include "vessel/veltrix.h"

VELTRIX::VELTRIX(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {
  meshHandle = nullptr;
  // A negative initial mass fills the tank.
  propHandle = CreatePropellantResource(1080.0, -1.0, 1.0);
  pump.DefineAnimation(*this);
}

void VELTRIX::clbkSetClassCaps(FILEHANDLE) {
  SetSize(2.3);
  SetEmptyMass(400.0);
  SetPMI(_V(1.0, 1.0, 1.0));
  SetCrossSections(_V(8.88, 8.88, 5.93));
  SetRotDrag(_V(0.025, 0.025, 0.025));
  SetCW(0.09, 0.09, 2.0, 2.0);
  // The one port sits behind the centre and faces backwards.
  SetDockParams(_V(0, 0, -1.8), _V(0, 0, -1), _V(0, -1, 0));
  DefineThrusters();
  // The same eye point as the cockpit's, so entering the cockpit does not move it.
  SetCameraOffset(_V(0, 0, 1.58));
  meshHandle = oapiLoadMeshGlobal("tormuk/veltrix");
  // The one mesh is both outside model and cockpit: seen from outside and from the cockpit.
  UINT index = AddMesh(meshHandle, nullptr);
  SetMeshVisibilityMode(index, 5);
}

void VELTRIX::clbkPostCreation() {
  pump.ShowPosition(*this);
  SetEmptyMass(400.0);
}

bool VELTRIX::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) {
  VESSEL3::clbkDrawHUD(mode, hps, skp);
  return true;
}

void VELTRIX::clbkPostStep(double, double simdt, double) { pump.Step(*this, simdt); }

int VELTRIX::clbkConsumeBufferedKey(DWORD key, bool down, char*) { return pump.ConsumeKey(*this, key, down); }

void VELTRIX::clbkSaveState(FILEHANDLE scn) {
  VESSEL2::clbkSaveState(scn);  // the host's own items come first
  pump.Save(scn);
}

void VELTRIX::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  while (oapiReadScenario_nextline(scn, line)) {
    if (!pump.LoadLine(line)) ParseScenarioLineEx(line, status);
  }
}

bool VELTRIX::clbkPlaybackEvent(double, double, const char* event_type, const char* event) {
  return pump.PlaybackEvent(*this, event_type, event);
}

bool VELTRIX::clbkLoadVC(int id) { return panel.LoadVC(id, meshHandle); }

bool VELTRIX::clbkVCMouseEvent(int id, int event, VECTOR3&) { return panel.MouseEvent(id, event); }

bool VELTRIX::clbkVCRedrawEvent(int id, int, SURFHANDLE surf) { return panel.RedrawEvent(id, surf, propHandle); }
