// The host's free API functions. They act on the current session; without one they do nothing and
// return null, false or 0.
#include "host/oapi.h"
#include "sim/files/scenario_io.h"
#include "sim/session/simulation.h"

using sim::Simulation;

namespace {
Simulation* S() { return Simulation::Current(); }

template <typename... Args>
void Trace(const char* function, const Args&... args) {
  if (Simulation* s = S()) s->trace().Record(function, args...);
}
}  // namespace

MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
  Trace("oapiLoadMeshGlobal", fname);
  if (!S() || !fname) return nullptr;
  return const_cast<sim::Mesh*>(S()->LoadGlobalMesh(fname));
}

SURFHANDLE oapiRegisterExhaustTexture(char* name) {
  Trace("oapiRegisterExhaustTexture", static_cast<const char*>(name));
  if (!S() || !name) return nullptr;
  return S()->ExhaustTexture(name);
}

SURFHANDLE oapiGetTextureHandle(MESHHANDLE hMesh, DWORD texidx) {
  Trace("oapiGetTextureHandle", static_cast<const void*>(hMesh), texidx);
  const auto* mesh = static_cast<const sim::Mesh*>(hMesh);
  if (!mesh || texidx < 1 || texidx > mesh->textures.size()) return nullptr;
  return mesh->textures[texidx - 1].get();
}

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
  if (!scn) return false;
  char* next = static_cast<sim::ScenarioReader*>(scn)->Next();
  Trace("oapiReadScenario_nextline", static_cast<const char*>(next));
  if (!next) return false;
  line = next;
  return true;
}

void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string) {
  Trace("oapiWriteScenario_string", static_cast<const char*>(item), static_cast<const char*>(string));
  if (!scn || !item) return;
  static_cast<sim::ScenarioWriter*>(scn)->Write(item, string ? string : "");
}

void oapiVCRegisterHUD(const VCHUDSPEC* layout) {
  if (layout) Trace("oapiVCRegisterHUD", layout->nmesh, layout->ngroup, layout->hudcnt, layout->size);
  if (S() && layout) S()->cockpit().RegisterHud(*layout);
}

void oapiVCRegisterMFD(int mfd, const VCMFDSPEC* layout) {
  if (layout) Trace("oapiVCRegisterMFD", mfd, layout->nmesh, layout->ngroup);
  if (S() && layout) S()->cockpit().RegisterMfd(mfd, *layout);
}

void oapiVCRegisterArea(int id, int draw_event, int mouse_event) {
  Trace("oapiVCRegisterArea", id, draw_event, mouse_event);
  if (S()) S()->cockpit().RegisterClickArea(id, draw_event, mouse_event);
}

void oapiVCRegisterArea(int id, const RECT& tgtrect, int draw_event, int mouse_event, int bkmode, SURFHANDLE tgt) {
  Trace("oapiVCRegisterArea", id, tgtrect, draw_event, mouse_event, bkmode, static_cast<const void*>(tgt));
  if (S()) S()->cockpit().RegisterTextureArea(id, tgtrect, draw_event, mouse_event, bkmode, tgt);
}

void oapiVCSetNeighbours(int left, int right, int top, int bottom) {
  Trace("oapiVCSetNeighbours", left, right, top, bottom);
  if (S()) S()->cockpit().SetNeighbours(left, right, top, bottom);
}

void oapiVCSetAreaClickmode_Spherical(int id, const VECTOR3& cnt, double rad) {
  Trace("oapiVCSetAreaClickmode_Spherical", id, cnt, rad);
  if (S()) S()->cockpit().SetHotSpot(id, sim::ToVec(cnt), rad);
}

void oapiToggleMFD_on(int mfd) {
  Trace("oapiToggleMFD_on", mfd);
  if (S()) S()->mfds().ToggleOn(mfd);
}

int oapiSendMFDKey(int mfd, DWORD key) {
  Trace("oapiSendMFDKey", mfd, key);
  return S() ? S()->mfds().SendKey(mfd, key) : 0;
}

bool oapiProcessMFDButton(int mfd, int bt, int event) {
  Trace("oapiProcessMFDButton", mfd, bt, event);
  return S() ? S()->mfds().ProcessButton(mfd, bt, event) : false;
}

const char* oapiMFDButtonLabel(int mfd, int bt) {
  Trace("oapiMFDButtonLabel", mfd, bt);
  return S() ? S()->mfds().ButtonLabel(mfd, bt) : nullptr;
}

HDC oapiGetDC(SURFHANDLE surf) {
  Trace("oapiGetDC", static_cast<const void*>(surf));
  if (!S() || !surf || S()->faults().null_dc) return nullptr;
  return static_cast<HDC>(static_cast<sim::Surface*>(surf)->DeviceContext());
}

void oapiReleaseDC(SURFHANDLE surf, HDC hDC) {
  Trace("oapiReleaseDC", static_cast<const void*>(surf), static_cast<const void*>(hDC));
}
