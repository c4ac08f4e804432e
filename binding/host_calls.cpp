// One call of every host function declared in host/, each in a C function of its own. Compiled to
// assembly twice, for i686-pc-windows-msvc by clang and by MinGW g++, the one import each function
// makes gives a host function's Microsoft decorated name and its g++ name: cmake/orbiter_def.cmake
// pairs them into binding/orbiter.def. A host/ function missing here fails the module's link.
#include "host/module_support.h"
#include "host/oapi.h"
#include "host/vessel_api.h"

// The constructors are called through a placement form of our own: no C++ library headers are
// available to the Microsoft target here.
struct InPlace {};
inline void* operator new(decltype(sizeof 0), void* where, InPlace) noexcept { return where; }

#define VX_CALL(name) extern "C" void call_##name(VESSEL3* v, void* where)

VX_CALL(InitLib) { InitLib(nullptr); }
VX_CALL(Date2Int) { Date2Int(nullptr); }

VX_CALL(VESSEL_ctor) { new (where, InPlace{}) VESSEL(nullptr, 1); }
VX_CALL(VESSEL_GetHandle) { v->GetHandle(); }
VX_CALL(VESSEL_SetSize) { v->SetSize(0); }
VX_CALL(VESSEL_SetEmptyMass) { v->SetEmptyMass(0); }
VX_CALL(VESSEL_SetPMI) { v->SetPMI(_V(0, 0, 0)); }
VX_CALL(VESSEL_SetCrossSections) { v->SetCrossSections(_V(0, 0, 0)); }
VX_CALL(VESSEL_SetRotDrag) { v->SetRotDrag(_V(0, 0, 0)); }
VX_CALL(VESSEL_SetCW) { v->SetCW(0, 0, 0, 0); }
VX_CALL(VESSEL_SetDockParams) { v->SetDockParams(_V(0, 0, 0), _V(0, 0, 0), _V(0, 0, 0)); }
VX_CALL(VESSEL_SetCameraOffset) { v->SetCameraOffset(_V(0, 0, 0)); }
VX_CALL(VESSEL_SetCameraDefaultDirection) { v->SetCameraDefaultDirection(_V(0, 0, 0)); }
VX_CALL(VESSEL_AddMesh) { v->AddMesh(nullptr, nullptr); }
VX_CALL(VESSEL_SetMeshVisibilityMode) { v->SetMeshVisibilityMode(0, 0); }
VX_CALL(VESSEL_CreatePropellantResource) { v->CreatePropellantResource(0, 0, 0); }
VX_CALL(VESSEL_GetPropellantMass) { v->GetPropellantMass(nullptr); }
VX_CALL(VESSEL_CreateThruster) { v->CreateThruster(_V(0, 0, 0), _V(0, 0, 0), 0, nullptr, 0, 0, 0); }
VX_CALL(VESSEL_AddExhaust) { v->AddExhaust(nullptr, 0, 0, _V(0, 0, 0), _V(0, 0, 0), nullptr); }
VX_CALL(VESSEL_CreateThrusterGroup) { v->CreateThrusterGroup(nullptr, 0, THGROUP_MAIN); }
VX_CALL(VESSEL_CreateAnimation) { v->CreateAnimation(0); }
VX_CALL(VESSEL_AddAnimationComponent) { v->AddAnimationComponent(0, 0, 0, nullptr, nullptr); }
VX_CALL(VESSEL_SetAnimation) { v->SetAnimation(0, 0); }
VX_CALL(VESSEL_ParseScenarioLineEx) { v->ParseScenarioLineEx(nullptr, nullptr); }
VX_CALL(VESSEL_RecordEvent) { v->RecordEvent(nullptr, nullptr); }
VX_CALL(VESSEL_Playback) { v->Playback(); }

VX_CALL(VESSEL2_ctor) { new (where, InPlace{}) VESSEL2(nullptr, 1); }
VX_CALL(VESSEL2_clbkSetClassCaps) { v->VESSEL2::clbkSetClassCaps(nullptr); }
VX_CALL(VESSEL2_clbkSaveState) { v->VESSEL2::clbkSaveState(nullptr); }
VX_CALL(VESSEL2_clbkLoadStateEx) { v->VESSEL2::clbkLoadStateEx(nullptr, nullptr); }
VX_CALL(VESSEL2_clbkSetStateEx) { v->VESSEL2::clbkSetStateEx(nullptr); }
VX_CALL(VESSEL2_clbkPostCreation) { v->VESSEL2::clbkPostCreation(); }
VX_CALL(VESSEL2_clbkFocusChanged) { v->VESSEL2::clbkFocusChanged(false, nullptr, nullptr); }
VX_CALL(VESSEL2_clbkPreStep) { v->VESSEL2::clbkPreStep(0, 0, 0); }
VX_CALL(VESSEL2_clbkPostStep) { v->VESSEL2::clbkPostStep(0, 0, 0); }
VX_CALL(VESSEL2_clbkPlaybackEvent) { v->VESSEL2::clbkPlaybackEvent(0, 0, nullptr, nullptr); }
VX_CALL(VESSEL2_clbkVisualCreated) { v->VESSEL2::clbkVisualCreated(nullptr, 0); }
VX_CALL(VESSEL2_clbkVisualDestroyed) { v->VESSEL2::clbkVisualDestroyed(nullptr, 0); }
VX_CALL(VESSEL2_clbkDrawHUD) { v->VESSEL2::clbkDrawHUD(0, nullptr, static_cast<HDC>(nullptr)); }
VX_CALL(VESSEL2_clbkRCSMode) { v->VESSEL2::clbkRCSMode(0); }
VX_CALL(VESSEL2_clbkADCtrlMode) { v->VESSEL2::clbkADCtrlMode(0); }
VX_CALL(VESSEL2_clbkHUDMode) { v->VESSEL2::clbkHUDMode(0); }
VX_CALL(VESSEL2_clbkMFDMode) { v->VESSEL2::clbkMFDMode(0, 0); }
VX_CALL(VESSEL2_clbkNavMode) { v->VESSEL2::clbkNavMode(0, false); }
VX_CALL(VESSEL2_clbkDockEvent) { v->VESSEL2::clbkDockEvent(0, nullptr); }
VX_CALL(VESSEL2_clbkAnimate) { v->VESSEL2::clbkAnimate(0); }
VX_CALL(VESSEL2_clbkConsumeDirectKey) { v->VESSEL2::clbkConsumeDirectKey(nullptr); }
VX_CALL(VESSEL2_clbkConsumeBufferedKey) { v->VESSEL2::clbkConsumeBufferedKey(0, false, nullptr); }
VX_CALL(VESSEL2_clbkLoadGenericCockpit) { v->VESSEL2::clbkLoadGenericCockpit(); }
VX_CALL(VESSEL2_clbkLoadPanel) { v->VESSEL2::clbkLoadPanel(0); }
VX_CALL(VESSEL2_clbkPanelMouseEvent) { v->VESSEL2::clbkPanelMouseEvent(0, 0, 0, 0); }
VX_CALL(VESSEL2_clbkPanelRedrawEvent) { v->VESSEL2::clbkPanelRedrawEvent(0, 0, nullptr); }
VX_CALL(VESSEL2_clbkLoadVC) { v->VESSEL2::clbkLoadVC(0); }
VX_CALL(VESSEL2_clbkVCMouseEvent) {
  VECTOR3 p = _V(0, 0, 0);
  v->VESSEL2::clbkVCMouseEvent(0, 0, p);
}
VX_CALL(VESSEL2_clbkVCRedrawEvent) { v->VESSEL2::clbkVCRedrawEvent(0, 0, nullptr); }

VX_CALL(VESSEL3_ctor) { new (where, InPlace{}) VESSEL3(nullptr, 1); }
VX_CALL(VESSEL3_clbkPanelMouseEvent) { v->VESSEL3::clbkPanelMouseEvent(0, 0, 0, 0, nullptr); }
VX_CALL(VESSEL3_clbkPanelRedrawEvent) { v->VESSEL3::clbkPanelRedrawEvent(0, 0, nullptr, nullptr); }
VX_CALL(VESSEL3_clbkGeneric) { v->VESSEL3::clbkGeneric(0, 0, nullptr); }
VX_CALL(VESSEL3_clbkLoadPanel2D) { v->VESSEL3::clbkLoadPanel2D(0, nullptr, 0, 0); }
VX_CALL(VESSEL3_clbkDrawHUD) { v->VESSEL3::clbkDrawHUD(0, nullptr, static_cast<oapi::Sketchpad*>(nullptr)); }
VX_CALL(VESSEL3_clbkRenderHUD) { v->VESSEL3::clbkRenderHUD(0, nullptr, nullptr); }
VX_CALL(VESSEL3_clbkGetRadiationForce) {
  VECTOR3 f = _V(0, 0, 0), pos = _V(0, 0, 0);
  v->VESSEL3::clbkGetRadiationForce(_V(0, 0, 0), f, pos);
}

VX_CALL(oapiLoadMeshGlobal) { oapiLoadMeshGlobal(nullptr); }
VX_CALL(oapiRegisterExhaustTexture) { oapiRegisterExhaustTexture(nullptr); }
VX_CALL(oapiGetTextureHandle) { oapiGetTextureHandle(nullptr, 0); }
VX_CALL(oapiReadScenario_nextline) {
  char* line = nullptr;
  oapiReadScenario_nextline(nullptr, line);
}
VX_CALL(oapiWriteScenario_string) { oapiWriteScenario_string(nullptr, nullptr, nullptr); }
VX_CALL(oapiVCRegisterHUD) { oapiVCRegisterHUD(nullptr); }
VX_CALL(oapiVCRegisterMFD) { oapiVCRegisterMFD(0, nullptr); }
VX_CALL(oapiVCRegisterArea_click) { oapiVCRegisterArea(0, 0, 0); }
VX_CALL(oapiVCRegisterArea_texture) {
  RECT r = {0, 0, 0, 0};
  oapiVCRegisterArea(0, r, 0, 0, 0, nullptr);
}
VX_CALL(oapiVCSetNeighbours) { oapiVCSetNeighbours(0, 0, 0, 0); }
VX_CALL(oapiVCSetAreaClickmode_Spherical) { oapiVCSetAreaClickmode_Spherical(0, _V(0, 0, 0), 0); }
VX_CALL(oapiToggleMFD_on) { oapiToggleMFD_on(0); }
VX_CALL(oapiSendMFDKey) { oapiSendMFDKey(0, 0); }
VX_CALL(oapiProcessMFDButton) { oapiProcessMFDButton(0, 0, 0); }
VX_CALL(oapiMFDButtonLabel) { oapiMFDButtonLabel(0, 0); }
VX_CALL(oapiGetDC) { oapiGetDC(nullptr); }
VX_CALL(oapiReleaseDC) { oapiReleaseDC(nullptr, nullptr); }
