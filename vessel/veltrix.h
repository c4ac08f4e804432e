// The VELTRIX vessel class: a small craft with one tank, an attitude thruster cluster, a rear docking
// port, the pump pipe and a virtual cockpit. Every method is a reaction to a host callback.
#pragma once

#include "host/oapi.h"
#include "host/vessel_api.h"
#include "pump/pump_state.h"

// No virtual destructor: only ovcExit destroys a vessel, through this type.
class VELTRIX final : public VESSEL3 {
 public:
  VELTRIX(OBJHANDLE hVessel, int flightmodel);

  // After construction: the physical definition, thrusters and mesh.
  void clbkSetClassCaps(FILEHANDLE cfg) override;
  // After class caps and any scenario state: show the pipe where it is.
  void clbkPostCreation() override;
  // HUD repaint: the host's HUD, reported as drawn in every case.
  bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;
  using VESSEL3::clbkDrawHUD;

  // Pump pipe.
  void clbkPostStep(double simt, double simdt, double mjd) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event) override;

  // Virtual cockpit.
  bool clbkLoadVC(int id) override;
  bool clbkVCMouseEvent(int id, int event, VECTOR3& p) override;
  bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf) override;

  void SetPumpState(int state);
  void TogglePump();

  int pumpState;               // PumpState
  double pipePos;              // 0.0 stowed ... 1.0 fully out
  unsigned int pipeAnim;       // host animation id of the pipe
  MESHHANDLE meshHandle;       // loaded globally by clbkSetClassCaps; owned by the host
  PROPELLANT_HANDLE propHandle;  // the one tank, owned by the host's vessel

 private:
  void DefineThrusters();
  void DefinePipeAnimation();
  void PaintPropellantReadout(SURFHANDLE surf);
  void PaintPumpStatus(SURFHANDLE surf);
};
