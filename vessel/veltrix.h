// The VELTRIX vessel class: a small craft with one tank, an attitude thruster cluster, a rear docking
// port, the pump pipe and a virtual cockpit. Every method is a reaction to a host callback; the pump
// and the cockpit panel are parts of their own (pump/, panel/) that the callbacks hand on to.
#pragma once

#include "host/oapi.h"
#include "host/vessel_api.h"
#include "panel/cockpit_panel.h"
#include "pump/pump.h"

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

  // The pump's: its motion, its key, its scenario item and its recorded events.
  void clbkPostStep(double simt, double simdt, double mjd) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  // The host's own items, then the pump's.
  void clbkSaveState(FILEHANDLE scn) override;
  // The pump's lines to the pump, the rest to the host.
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event) override;

  // The cockpit panel's.
  bool clbkLoadVC(int id) override;
  bool clbkVCMouseEvent(int id, int event, VECTOR3& p) override;
  bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf) override;

  Pump pump;
  CockpitPanel panel{*this, pump};
  MESHHANDLE meshHandle;         // loaded globally by clbkSetClassCaps; owned by the host
  PROPELLANT_HANDLE propHandle;  // the one tank, owned by the host's vessel

 private:
  void DefineThrusters();
};
