// The VELTRIX vessel class: a small craft with one tank, an attitude thruster cluster, a rear docking
// port, the pump pipe and a virtual cockpit. Every method is a reaction to a host callback.
#pragma once

#include "host/oapi.h"
#include "host/vessel_api.h"
#include "pump/pump_state.h"

// No virtual destructor: only ovcExit destroys a vessel, through this type.
// When the host calls each callback and what holds then is its contract, in host/vessel_api.h; the
// lines here say what the craft does.
class VELTRIX final : public VESSEL3 {
 public:
  VELTRIX(OBJHANDLE hVessel, int flightmodel);

  // The physical definition, thrusters and mesh.
  void clbkSetClassCaps(FILEHANDLE cfg) override;
  // Shows the pipe where it is.
  void clbkPostCreation() override;
  // The host's HUD, reported as drawn in every case.
  bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;
  using VESSEL3::clbkDrawHUD;

  // Moves a pipe that is on its way; a resting pipe is left alone.
  void clbkPostStep(double simt, double simdt, double mjd) override;
  // The pump key, pressed outside a replay, toggles the pump (1 = consumed).
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  // The host's own items, then "PIPE" unless the pump is locked.
  void clbkSaveState(FILEHANDLE scn) override;
  // Reads "PIPE", hands the rest on.
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  // A "PIPE" event starts the recorded motion.
  bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event) override;

  // Declares HUD, displays and, for position 0, every area.
  bool clbkLoadVC(int id) override;
  // That area's one action.
  bool clbkVCMouseEvent(int id, int event, VECTOR3& p) override;
  // That area's painter.
  bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf) override;

  // Starts a motion (PUMP_RETRACT or PUMP_DEPLOY) and records it as a "PIPE" event.
  void SetPumpState(int state);
  // Reverses a moving pipe, deploys a locked one, retracts anything else.
  void TogglePump();

  int pumpState;                 // PumpState
  double pipePos;                // 0.0 stowed ... 1.0 fully out
  unsigned int pipeAnim;         // host animation id of the pipe
  MESHHANDLE meshHandle;         // loaded globally by clbkSetClassCaps; owned by the host
  PROPELLANT_HANDLE propHandle;  // the one tank, owned by the host's vessel

 private:
  void DefineThrusters();
  void DefinePipeAnimation();
  void PaintPropellantReadout(SURFHANDLE surf);
  void PaintPumpStatus(SURFHANDLE surf);
};
