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
  THRUSTER_HANDLE CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0,
                                 PROPELLANT_HANDLE hp = nullptr, double isp0 = 0.0, double isp_ref = 0.0,
                                 double p_ref = 101.4e3) const;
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

  virtual void clbkSetClassCaps(FILEHANDLE cfg);                         // 0: after construction
  virtual void clbkSaveState(FILEHANDLE scn);                            // 1: default writes the host's items
  virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);            // 2: default applies every line
  virtual void clbkSetStateEx(const void* status);                       // 3
  virtual void clbkPostCreation();                                       // 4: after any scenario state
  virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);  // 5
  virtual void clbkPreStep(double simt, double simdt, double mjd);       // 6
  virtual void clbkPostStep(double simt, double simdt, double mjd);      // 7: after every time step
  virtual bool clbkPlaybackEvent(double simt, double event_t, const char* event_type, const char* event);  // 8
  virtual void clbkVisualCreated(VISHANDLE vis, int refcount);           // 9
  virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);         // 10
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);  // 11
  virtual void clbkRCSMode(int mode);                                    // 12
  virtual void clbkADCtrlMode(DWORD mode);                               // 13
  virtual void clbkHUDMode(int mode);                                    // 14
  virtual void clbkMFDMode(int mfd, int mode);                           // 15
  virtual void clbkNavMode(int mode, bool active);                       // 16
  virtual void clbkDockEvent(int dock, OBJHANDLE mate);                  // 17
  virtual void clbkAnimate(double simt);                                 // 18
  virtual int clbkConsumeDirectKey(char* kstate);                        // 19
  virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);  // 20: 1 = consumed
  virtual bool clbkLoadGenericCockpit();                                 // 21
  virtual bool clbkLoadPanel(int id);                                    // 22
  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my);   // 23
  virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf);  // 24
  virtual bool clbkLoadVC(int id);                                       // 25: entering cockpit position id
  virtual bool clbkVCMouseEvent(int id, int event, VECTOR3& p);          // 26: a click on a registered area
  virtual bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf);    // 27: a texture area is due
};

class OAPIFUNC VESSEL3 : public VESSEL2 {
 public:
  VESSEL3(OBJHANDLE hVessel, int fmodel = 1);

  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my, void* context);    // 28
  virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf, void* context);  // 29
  virtual int clbkGeneric(int msgid, int prm, void* context);                           // 30
  virtual bool clbkLoadPanel2D(int id, PANELHANDLE hPanel, DWORD viewW, DWORD viewH);   // 31
  // 32: default draws the host's HUD and returns whether it drew.
  virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);
  virtual void clbkRenderHUD(int mode, const HUDPAINTSPEC* hps, SURFHANDLE hTex);       // 33
  virtual void clbkGetRadiationForce(const VECTOR3& mflux, VECTOR3& F, VECTOR3& pos);   // 34

  // After the virtual functions: the Microsoft ABI places a class's new overloads where their name
  // first appears in it, and these would move clbkDrawHUD ahead of the panel callbacks.
  using VESSEL2::clbkDrawHUD;
  using VESSEL2::clbkPanelMouseEvent;
  using VESSEL2::clbkPanelRedrawEvent;
};
