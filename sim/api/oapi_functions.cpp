// The host's free API functions. They act on the current session; without one they do nothing and
// return null, false or 0.
#include "sim/api/bodies.h"
#include "sim/files/scenario_io.h"
#include "sim/session/simulation.h"

namespace sim {
namespace body {
namespace {
Simulation* S() { return Simulation::Current(); }
}  // namespace

MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
  if (!S() || !fname) return nullptr;
  std::string error;
  // No warning for a mesh that does not load: the world keeps why (mesh_errors), and the program stops
  // on a vessel without its mesh and says it once.
  const Mesh* mesh = S()->world().LoadGlobalMesh(fname, &error);
  return const_cast<Mesh*>(mesh);
}

SURFHANDLE oapiRegisterExhaustTexture(char* name) {
  if (!S() || !name) return nullptr;
  return S()->world().ExhaustTexture(name);
}

SURFHANDLE oapiGetTextureHandle(MESHHANDLE hMesh, DWORD texidx) {
  const auto* mesh = static_cast<const Mesh*>(hMesh);
  if (!mesh || texidx < 1 || texidx > mesh->textures.size()) return nullptr;
  return mesh->textures[texidx - 1].get();
}

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
  if (!scn) return false;
  char* next = static_cast<ScenarioReader*>(scn)->Next();
  if (!next) return false;
  line = next;
  return true;
}

void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string) {
  if (!scn || !item) return;
  static_cast<ScenarioWriter*>(scn)->Write(item, string ? string : "");
}

void oapiVCRegisterHUD(const VCHUDSPEC* layout) {
  if (S() && layout) S()->cockpit().RegisterHud(*layout);
}

void oapiVCRegisterMFD(int mfd, const VCMFDSPEC* layout) {
  if (S() && layout) S()->cockpit().RegisterMfd(mfd, *layout);
}

void oapiVCRegisterArea_click(int id, int draw_event, int mouse_event) {
  if (S()) S()->cockpit().RegisterClickArea(id, draw_event, mouse_event);
}

void oapiVCRegisterArea_texture(int id, const RECT& tgtrect, int draw_event, int mouse_event, int bkmode,
                                SURFHANDLE tgt) {
  if (S()) S()->cockpit().RegisterTextureArea(id, tgtrect, draw_event, mouse_event, bkmode, tgt);
}

void oapiVCSetNeighbours(int left, int right, int top, int bottom) {
  if (S()) S()->cockpit().SetNeighbours(left, right, top, bottom);
}

void oapiVCSetAreaClickmode_Spherical(int id, const VECTOR3& cnt, double rad) {
  if (S()) S()->cockpit().SetHotSpot(id, ToVec(cnt), rad);
}

void oapiToggleMFD_on(int mfd) {
  if (S()) S()->mfds().ToggleOn(mfd);
}

int oapiSendMFDKey(int mfd, DWORD key) { return S() ? S()->mfds().SendKey(mfd, key) : 0; }

bool oapiProcessMFDButton(int mfd, int bt, int event) {
  return S() ? S()->mfds().ProcessButton(mfd, bt, event) : false;
}

const char* oapiMFDButtonLabel(int mfd, int bt) { return S() ? S()->mfds().ButtonLabel(mfd, bt) : nullptr; }

HDC oapiGetDC(SURFHANDLE surf) {
  if (!S() || !surf) return nullptr;
  return static_cast<HDC>(static_cast<Surface*>(surf)->DeviceContext());
}

void oapiReleaseDC(SURFHANDLE, HDC) {}

}  // namespace body
}  // namespace sim
