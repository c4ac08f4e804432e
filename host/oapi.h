// Host functions that are not vessel members. Cockpit registration calls apply to the vessel whose
// clbkLoadVC is running. Returned handles are owned by the host.
#pragma once

#include "host/api_export.h"
#include "host/types.h"

// A mesh loaded once for the whole session; null (with a host warning) when it cannot be loaded.
OAPIFUNC MESHHANDLE oapiLoadMeshGlobal(const char* fname);
// A texture for exhaust flames, valid for the session.
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(char* name);
// The surface of texture texidx of a mesh; null for a null mesh or an index it lacks.
OAPIFUNC SURFHANDLE oapiGetTextureHandle(MESHHANDLE hMesh, DWORD texidx);

// The next line of the vessel's scenario block, key at the first character; line stays valid until
// the next call. False at the end of the block.
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
// Writes "item string" as the vessel's next scenario line; only during clbkSaveState. Both texts are
// copied; a null string writes the item alone.
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string);

// The HUD of the cockpit being declared: shown on mesh group layout->ngroup; layout is copied.
OAPIFUNC void oapiVCRegisterHUD(const VCHUDSPEC* layout);
// Display mfd (0 or 1) of the cockpit being declared, on a mesh group; layout is copied.
OAPIFUNC void oapiVCRegisterMFD(int mfd, const VCMFDSPEC* layout);
// A click area: no surface, reported through clbkVCMouseEvent.
OAPIFUNC void oapiVCRegisterArea(int id, int draw_event, int mouse_event);
// A texture area painted on surface tgt within tgtrect, through clbkVCRedrawEvent.
OAPIFUNC void oapiVCRegisterArea(int id, const RECT& tgtrect, int draw_event, int mouse_event, int bkmode,
                                 SURFHANDLE tgt);
// The cockpit positions beside the one being declared; -1 for none.
OAPIFUNC void oapiVCSetNeighbours(int left, int right, int top, int bottom);
// Makes area id clickable within rad of cnt (vessel frame); an id not registered is ignored.
OAPIFUNC void oapiVCSetAreaClickmode_Spherical(int id, const VECTOR3& cnt, double rad);

// Switches display mfd on or off; an unknown display is ignored.
OAPIFUNC void oapiToggleMFD_on(int mfd);
// A key for display mfd (59 opens mode selection, 41 turns the label page); 1 when it took the key,
// 0 for a display that is off.
OAPIFUNC int oapiSendMFDKey(int mfd, DWORD key);
// A press (PANEL_MOUSE_LBDOWN or RBDOWN) of button bt of display mfd; true when bt has a label and acted.
OAPIFUNC bool oapiProcessMFDButton(int mfd, int bt, int event);
// The label of a button, valid until the display changes; null past the last label or when off.
OAPIFUNC const char* oapiMFDButtonLabel(int mfd, int bt);

// A device context for drawing on a surface, borrowed until oapiReleaseDC; may be null.
OAPIFUNC HDC oapiGetDC(SURFHANDLE surf);
// Gives back a context from oapiGetDC (a null one is ignored); the module has put its font back first.
OAPIFUNC void oapiReleaseDC(SURFHANDLE surf, HDC hDC);
