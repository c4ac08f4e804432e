// The host's vessel interface. VESSEL carries the definition and state calls the host implements;
// VESSEL2 and VESSEL3 carry the callback table, in the host's slot order. A callback left alone keeps
// the host's default. Unless noted, results may be ignored and pointers are read during the call only.
#pragma once

#include "host/api_export.h"
#include "host/transform.h"
#include "host/types.h"

class OAPIFUNC VESSEL {
 public:
  // hVessel is the host's handle of the object this interface speaks for.
  VESSEL(OBJHANDLE hVessel, int fmodel = 1);
  OBJHANDLE GetHandle() const;

  // Physical definition; each replaces the previous value.
  void SetSize(double size) const;
  void SetEmptyMass(double mass) const;
  void SetPMI(const VECTOR3& pmi) const;
  void SetCrossSections(const VECTOR3& cs) const;
  void SetRotDrag(const VECTOR3& rd) const;
  // Drag coefficients for flow along +z, along -z, along x and along y.
  void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const;
  // The one docking port: position, approach direction, reference direction.
  void SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const;
  void SetCameraOffset(const VECTOR3& co) const;
  void SetCameraDefaultDirection(const VECTOR3& cd) const;

  // Adds a mesh to the vessel and returns its index (0 for the first).
  UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = nullptr) const;
  void SetMeshVisibilityMode(UINT idx, WORD mode) const;

  // A tank owned by the host's vessel; the handle stays valid for the vessel's life.
  // A negative initial mass fills the tank.
  PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0, double efficiency = 1.0) const;
  double GetPropellantMass(PROPELLANT_HANDLE ph) const;  // kg

  // A thruster owned by the host's vessel; dir is the direction of the force on the vessel.
  THRUSTER_HANDLE CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp = nullptr,
                                 double isp0 = 0.0, double isp_ref = 0.0, double p_ref = 101.4e3) const;
  UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                  SURFHANDLE tex = nullptr) const;
  // The host copies the member list during the call.
  THGROUP_HANDLE CreateThrusterGroup(THRUSTER_HANDLE* th, int nt, THGROUP_TYPE thgt) const;

  // Animations: the id names the animation for the vessel's life. The host keeps the transform's
  // address; the component may name a mesh added later and applies once it exists.
  UINT CreateAnimation(double initial_state) const;
  ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1, MGROUP_TRANSFORM* trans,
                                                  ANIMATIONCOMPONENT_HANDLE parent = nullptr) const;
  bool SetAnimation(UINT anim, double state) const;

  // Applies a scenario line the module does not read itself; unknown items are ignored.
  void ParseScenarioLineEx(char* line, void* status) const;
  // Hands an event to the flight recorder; a replay gives it back through clbkPlaybackEvent.
  bool RecordEvent(const char* event_type, const char* event) const;
  // True while a recorded flight is being replayed.
  bool Playback() const;

 protected:
  OBJHANDLE hVessel;
  short flightmodel;
  short version;
};

class OAPIFUNC VESSEL2 : public VESSEL {
 public:
  VESSEL2(OBJHANDLE hVessel, int fmodel = 1);

  // 0: once, right after ovcInit made the object; cfg is the class's configuration (may be null).
  // Define the vessel here: size, masses, meshes, tanks, thrusters.
  virtual void clbkSetClassCaps(FILEHANDLE cfg);
  // 1: when the scenario is saved; write items with oapiWriteScenario_string. The default writes the
  // host's items; a class that overrides it calls it first to keep them.
  virtual void clbkSaveState(FILEHANDLE scn);
  // 2: after class caps, when the vessel comes from a scenario; read its lines with
  // oapiReadScenario_nextline and hand the ones it does not know to ParseScenarioLineEx with status.
  // The default hands every line to the host.
  virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);
  // 3: not called by this host.
  virtual void clbkSetStateEx(const void* status);
  // 4: once, after class caps and any scenario state: the definition is complete.
  virtual void clbkPostCreation();
  // 5: not called by this host (the focus is the first vessel from the start).
  virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);
  // 6: every step, before the physics; simt is the step's start time, simdt its length, mjd always 0.
  virtual void clbkPreStep(double simt, double simdt, double mjd);
  // 7: every step, after the physics; simt is the step's end time (the start plus simdt), mjd always 0.
  // The vessel's state is the step's result.
  virtual void clbkPostStep(double simt, double simdt, double mjd);
  // 8: during a replay, between steps, for each event this vessel recorded once its time event_t has
  // come (simt >= event_t); true when the event was handled. The texts live for the call only.
  virtual bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event);
  virtual void clbkVisualCreated(VISHANDLE vis, int refcount);           // 9: not called by this host
  virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);         // 10: not called by this host
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);  // 11: not called by this host
  virtual void clbkRCSMode(int mode);                                    // 12: not called by this host
  virtual void clbkADCtrlMode(DWORD mode);                               // 13: not called by this host
  virtual void clbkHUDMode(int mode);                                    // 14: not called by this host
  virtual void clbkMFDMode(int mfd, int mode);                           // 15: not called by this host
  virtual void clbkNavMode(int mode, bool active);                       // 16: not called by this host
  virtual void clbkDockEvent(int dock, OBJHANDLE mate);                  // 17: not called by this host
  virtual void clbkAnimate(double simt);                                 // 18: not called by this host
  virtual int clbkConsumeDirectKey(char* kstate);                        // 19: not called by this host
  // 20: for each buffered key event of the focus vessel, between steps; kstate is the 256-byte key
  // table for the call only. 1 = consumed; otherwise the host's defaults get the key.
  virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);
  virtual bool clbkLoadGenericCockpit();                                  // 21: not called by this host
  virtual bool clbkLoadPanel(int id);                                     // 22: not called by this host
  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my);    // 23: not called by this host
  virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf);  // 24: not called by this host
  // 25: when the pilot enters cockpit position id (0 for the focus vessel once the scenario is loaded); the
  // previous declarations are gone. Declare areas, HUD and displays here; true when the position exists.
  virtual bool clbkLoadVC(int id);
  // 26: a click on a registered area whose mouse mask takes event (during a replay only areas with
  // PANEL_MOUSE_ONREPLAY); p is the hit point, for the call only. True when it was handled.
  virtual bool clbkVCMouseEvent(int id, int event, VECTOR3& p);
  // 27: each frame, for a texture area in redraw mode 1, after its surface was restored (background
  // mode 1); surf is the area's surface, borrowed for the call. True when the area was painted.
  virtual bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf);
};

class OAPIFUNC VESSEL3 : public VESSEL2 {
 public:
  VESSEL3(OBJHANDLE hVessel, int fmodel = 1);

  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my, void* context);    // 28: not called
  virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf, void* context);  // 29: not called
  virtual int clbkGeneric(int msgid, int prm, void* context);                            // 30: not called
  virtual bool clbkLoadPanel2D(int id, PANELHANDLE hPanel, DWORD viewW, DWORD viewH);    // 31: not called
  // 32: each frame of the focus vessel's cockpit, after its texture areas; hps and skp are the HUD's,
  // borrowed for the call (skp may be null). The default draws the host's HUD and returns whether it drew.
  virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);
  virtual void clbkRenderHUD(int mode, const HUDPAINTSPEC* hps, SURFHANDLE hTex);      // 33: not called
  virtual void clbkGetRadiationForce(const VECTOR3& mflux, VECTOR3& F, VECTOR3& pos);  // 34: not called

  // After the virtual functions: the Microsoft ABI places a class's new overloads where their name
  // first appears in it, and these would move clbkDrawHUD ahead of the panel callbacks.
  using VESSEL2::clbkDrawHUD;
  using VESSEL2::clbkPanelMouseEvent;
  using VESSEL2::clbkPanelRedrawEvent;
};
