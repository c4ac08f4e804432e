// Every function and member of the host API, in one list: the Windows binding's call list
// (binding/host_calls.cpp, and from it binding/orbiter.def), the host's entry points with their call
// trace names and fault checks (sim/api), and the check that each entry is implemented all expand it.
// The module never includes this file; its declarations, with their contracts, are in host/*.h, and
// the compiler holds every line here to them.
//
// The includer defines, before including this file (what it leaves undefined expands to nothing):
//   VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS)  a free function; ID tells overloads apart
//   VX_HOST_CONSTRUCTOR(CLASS, PARAMS, ARGS)
//   VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS)   a const member of the host's VESSEL
//   VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) a callback's default, the host's code
//   VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS)             the GDI the host supplies where there is no Windows
// PARAMS is the declaration's parameter list without defaults, ARGS the same names as a call passes them.
// The order is the binding's: it is the order of binding/orbiter.def. Adding a host function is its
// declaration in host/, one line here and its body in sim/api.

#ifndef VX_HOST_FUNCTION
#  define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS)
#endif
#ifndef VX_HOST_CONSTRUCTOR
#  define VX_HOST_CONSTRUCTOR(CLASS, PARAMS, ARGS)
#endif
#ifndef VX_HOST_MEMBER
#  define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS)
#endif
#ifndef VX_HOST_CALLBACK
#  define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS)
#endif
#ifndef VX_HOST_GDI
#  define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS)
#endif

// host/module_support.h
VX_HOST_FUNCTION(InitLib, InitLib, void, (HINSTANCE hModule), (hModule))
VX_HOST_FUNCTION(Date2Int, Date2Int, int, (char* date), (date))

// host/vessel_api.h: VESSEL
VX_HOST_CONSTRUCTOR(VESSEL, (OBJHANDLE hVessel, int fmodel), (hVessel, fmodel))
VX_HOST_MEMBER(VESSEL, GetHandle, OBJHANDLE, (), ())
VX_HOST_MEMBER(VESSEL, SetSize, void, (double size), (size))
VX_HOST_MEMBER(VESSEL, SetEmptyMass, void, (double mass), (mass))
VX_HOST_MEMBER(VESSEL, SetPMI, void, (const VECTOR3& pmi), (pmi))
VX_HOST_MEMBER(VESSEL, SetCrossSections, void, (const VECTOR3& cs), (cs))
VX_HOST_MEMBER(VESSEL, SetRotDrag, void, (const VECTOR3& rd), (rd))
VX_HOST_MEMBER(VESSEL, SetCW, void, (double cw_z_pos, double cw_z_neg, double cw_x, double cw_y),
               (cw_z_pos, cw_z_neg, cw_x, cw_y))
VX_HOST_MEMBER(VESSEL, SetDockParams, void, (const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot),
               (pos, dir, rot))
VX_HOST_MEMBER(VESSEL, SetCameraOffset, void, (const VECTOR3& co), (co))
VX_HOST_MEMBER(VESSEL, SetCameraDefaultDirection, void, (const VECTOR3& cd), (cd))
VX_HOST_MEMBER(VESSEL, AddMesh, UINT, (MESHHANDLE hMesh, const VECTOR3* ofs), (hMesh, ofs))
VX_HOST_MEMBER(VESSEL, SetMeshVisibilityMode, void, (UINT idx, WORD mode), (idx, mode))
VX_HOST_MEMBER(VESSEL, CreatePropellantResource, PROPELLANT_HANDLE, (double maxmass, double mass, double efficiency),
               (maxmass, mass, efficiency))
VX_HOST_MEMBER(VESSEL, GetPropellantMass, double, (PROPELLANT_HANDLE ph), (ph))
VX_HOST_MEMBER(VESSEL, CreateThruster, THRUSTER_HANDLE,
               (const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp, double isp0,
                double isp_ref, double p_ref),
               (pos, dir, maxth0, hp, isp0, isp_ref, p_ref))
VX_HOST_MEMBER(VESSEL, AddExhaust, UINT,
               (THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                SURFHANDLE tex),
               (th, lscale, wscale, pos, dir, tex))
VX_HOST_MEMBER(VESSEL, CreateThrusterGroup, THGROUP_HANDLE, (THRUSTER_HANDLE* th, int nt, THGROUP_TYPE thgt),
               (th, nt, thgt))
VX_HOST_MEMBER(VESSEL, CreateAnimation, UINT, (double initial_state), (initial_state))
VX_HOST_MEMBER(VESSEL, AddAnimationComponent, ANIMATIONCOMPONENT_HANDLE,
               (UINT anim, double state0, double state1, MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent),
               (anim, state0, state1, trans, parent))
VX_HOST_MEMBER(VESSEL, SetAnimation, bool, (UINT anim, double state), (anim, state))
VX_HOST_MEMBER(VESSEL, ParseScenarioLineEx, void, (char* line, void* status), (line, status))
VX_HOST_MEMBER(VESSEL, RecordEvent, bool, (const char* event_type, const char* event), (event_type, event))
VX_HOST_MEMBER(VESSEL, Playback, bool, (), ())

// host/vessel_api.h: VESSEL2, in slot order
VX_HOST_CONSTRUCTOR(VESSEL2, (OBJHANDLE hVessel, int fmodel), (hVessel, fmodel))
VX_HOST_CALLBACK(VESSEL2, clbkSetClassCaps, void, (FILEHANDLE cfg), (cfg))
VX_HOST_CALLBACK(VESSEL2, clbkSaveState, void, (FILEHANDLE scn), (scn))
VX_HOST_CALLBACK(VESSEL2, clbkLoadStateEx, void, (FILEHANDLE scn, void* status), (scn, status))
VX_HOST_CALLBACK(VESSEL2, clbkSetStateEx, void, (const void* status), (status))
VX_HOST_CALLBACK(VESSEL2, clbkPostCreation, void, (), ())
VX_HOST_CALLBACK(VESSEL2, clbkFocusChanged, void, (bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel),
                 (getfocus, hNewVessel, hOldVessel))
VX_HOST_CALLBACK(VESSEL2, clbkPreStep, void, (double simt, double simdt, double mjd), (simt, simdt, mjd))
VX_HOST_CALLBACK(VESSEL2, clbkPostStep, void, (double simt, double simdt, double mjd), (simt, simdt, mjd))
VX_HOST_CALLBACK(VESSEL2, clbkPlaybackEvent, bool,
                 (double simt, double event_t, const char* event_type, const char* event),
                 (simt, event_t, event_type, event))
VX_HOST_CALLBACK(VESSEL2, clbkVisualCreated, void, (VISHANDLE vis, int refcount), (vis, refcount))
VX_HOST_CALLBACK(VESSEL2, clbkVisualDestroyed, void, (VISHANDLE vis, int refcount), (vis, refcount))
VX_HOST_CALLBACK(VESSEL2, clbkDrawHUD, void, (int mode, const HUDPAINTSPEC* hps, HDC hDC), (mode, hps, hDC))
VX_HOST_CALLBACK(VESSEL2, clbkRCSMode, void, (int mode), (mode))
VX_HOST_CALLBACK(VESSEL2, clbkADCtrlMode, void, (DWORD mode), (mode))
VX_HOST_CALLBACK(VESSEL2, clbkHUDMode, void, (int mode), (mode))
VX_HOST_CALLBACK(VESSEL2, clbkMFDMode, void, (int mfd, int mode), (mfd, mode))
VX_HOST_CALLBACK(VESSEL2, clbkNavMode, void, (int mode, bool active), (mode, active))
VX_HOST_CALLBACK(VESSEL2, clbkDockEvent, void, (int dock, OBJHANDLE mate), (dock, mate))
VX_HOST_CALLBACK(VESSEL2, clbkAnimate, void, (double simt), (simt))
VX_HOST_CALLBACK(VESSEL2, clbkConsumeDirectKey, int, (char* kstate), (kstate))
VX_HOST_CALLBACK(VESSEL2, clbkConsumeBufferedKey, int, (DWORD key, bool down, char* kstate), (key, down, kstate))
VX_HOST_CALLBACK(VESSEL2, clbkLoadGenericCockpit, bool, (), ())
VX_HOST_CALLBACK(VESSEL2, clbkLoadPanel, bool, (int id), (id))
VX_HOST_CALLBACK(VESSEL2, clbkPanelMouseEvent, bool, (int id, int event, int mx, int my), (id, event, mx, my))
VX_HOST_CALLBACK(VESSEL2, clbkPanelRedrawEvent, bool, (int id, int event, SURFHANDLE surf), (id, event, surf))
VX_HOST_CALLBACK(VESSEL2, clbkLoadVC, bool, (int id), (id))
VX_HOST_CALLBACK(VESSEL2, clbkVCMouseEvent, bool, (int id, int event, VECTOR3& p), (id, event, p))
VX_HOST_CALLBACK(VESSEL2, clbkVCRedrawEvent, bool, (int id, int event, SURFHANDLE surf), (id, event, surf))

// host/vessel_api.h: VESSEL3, in slot order
VX_HOST_CONSTRUCTOR(VESSEL3, (OBJHANDLE hVessel, int fmodel), (hVessel, fmodel))
VX_HOST_CALLBACK(VESSEL3, clbkPanelMouseEvent, bool, (int id, int event, int mx, int my, void* context),
                 (id, event, mx, my, context))
VX_HOST_CALLBACK(VESSEL3, clbkPanelRedrawEvent, bool, (int id, int event, SURFHANDLE surf, void* context),
                 (id, event, surf, context))
VX_HOST_CALLBACK(VESSEL3, clbkGeneric, int, (int msgid, int prm, void* context), (msgid, prm, context))
VX_HOST_CALLBACK(VESSEL3, clbkLoadPanel2D, bool, (int id, PANELHANDLE hPanel, DWORD viewW, DWORD viewH),
                 (id, hPanel, viewW, viewH))
VX_HOST_CALLBACK(VESSEL3, clbkDrawHUD, bool, (int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp),
                 (mode, hps, skp))
VX_HOST_CALLBACK(VESSEL3, clbkRenderHUD, void, (int mode, const HUDPAINTSPEC* hps, SURFHANDLE hTex),
                 (mode, hps, hTex))
VX_HOST_CALLBACK(VESSEL3, clbkGetRadiationForce, void, (const VECTOR3& mflux, VECTOR3& F, VECTOR3& pos),
                 (mflux, F, pos))

// host/oapi.h
VX_HOST_FUNCTION(oapiLoadMeshGlobal, oapiLoadMeshGlobal, MESHHANDLE, (const char* fname), (fname))
VX_HOST_FUNCTION(oapiRegisterExhaustTexture, oapiRegisterExhaustTexture, SURFHANDLE, (char* name), (name))
VX_HOST_FUNCTION(oapiGetTextureHandle, oapiGetTextureHandle, SURFHANDLE, (MESHHANDLE hMesh, DWORD texidx),
                 (hMesh, texidx))
VX_HOST_FUNCTION(oapiReadScenario_nextline, oapiReadScenario_nextline, bool, (FILEHANDLE scn, char*& line),
                 (scn, line))
VX_HOST_FUNCTION(oapiWriteScenario_string, oapiWriteScenario_string, void, (FILEHANDLE scn, char* item, char* string),
                 (scn, item, string))
VX_HOST_FUNCTION(oapiVCRegisterHUD, oapiVCRegisterHUD, void, (const VCHUDSPEC* layout), (layout))
VX_HOST_FUNCTION(oapiVCRegisterMFD, oapiVCRegisterMFD, void, (int mfd, const VCMFDSPEC* layout), (mfd, layout))
VX_HOST_FUNCTION(oapiVCRegisterArea_click, oapiVCRegisterArea, void, (int id, int draw_event, int mouse_event),
                 (id, draw_event, mouse_event))
VX_HOST_FUNCTION(oapiVCRegisterArea_texture, oapiVCRegisterArea, void,
                 (int id, const RECT& tgtrect, int draw_event, int mouse_event, int bkmode, SURFHANDLE tgt),
                 (id, tgtrect, draw_event, mouse_event, bkmode, tgt))
VX_HOST_FUNCTION(oapiVCSetNeighbours, oapiVCSetNeighbours, void, (int left, int right, int top, int bottom),
                 (left, right, top, bottom))
VX_HOST_FUNCTION(oapiVCSetAreaClickmode_Spherical, oapiVCSetAreaClickmode_Spherical, void,
                 (int id, const VECTOR3& cnt, double rad), (id, cnt, rad))
VX_HOST_FUNCTION(oapiToggleMFD_on, oapiToggleMFD_on, void, (int mfd), (mfd))
VX_HOST_FUNCTION(oapiSendMFDKey, oapiSendMFDKey, int, (int mfd, DWORD key), (mfd, key))
VX_HOST_FUNCTION(oapiProcessMFDButton, oapiProcessMFDButton, bool, (int mfd, int bt, int event), (mfd, bt, event))
VX_HOST_FUNCTION(oapiMFDButtonLabel, oapiMFDButtonLabel, const char*, (int mfd, int bt), (mfd, bt))
VX_HOST_FUNCTION(oapiGetDC, oapiGetDC, HDC, (SURFHANDLE surf), (surf))
VX_HOST_FUNCTION(oapiReleaseDC, oapiReleaseDC, void, (SURFHANDLE surf, HDC hDC), (surf, hDC))

// host/gdi_native.h: real GDI on Windows, so never bound to Orbiter.exe
VX_HOST_GDI(CreateFontA, HFONT,
            (int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
             DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
             DWORD pitch_and_family, LPCSTR face),
            (height, width, escapement, orientation, weight, italic, underline, strike_out, charset, out_precision,
             clip_precision, quality, pitch_and_family, face))
VX_HOST_GDI(DeleteObject, BOOL, (HGDIOBJ obj), (obj))
VX_HOST_GDI(SelectObject, HGDIOBJ, (HDC dc, HGDIOBJ obj), (dc, obj))
VX_HOST_GDI(SetTextColor, COLORREF, (HDC dc, COLORREF color), (dc, color))
VX_HOST_GDI(SetTextAlign, UINT, (HDC dc, UINT align), (dc, align))
VX_HOST_GDI(SetBkMode, int, (HDC dc, int mode), (dc, mode))
VX_HOST_GDI(TextOutA, BOOL, (HDC dc, int x, int y, LPCSTR text, int count), (dc, x, y, text, count))

#undef VX_HOST_FUNCTION
#undef VX_HOST_CONSTRUCTOR
#undef VX_HOST_MEMBER
#undef VX_HOST_CALLBACK
#undef VX_HOST_GDI
