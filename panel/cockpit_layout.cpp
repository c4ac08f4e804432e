// The virtual cockpit as declared to the host: HUD, two displays, click areas with spherical hot
// spots and painted texture areas.
#include "host/oapi.h"
#include "panel/cockpit_areas.h"
#include "panel/cockpit_panel.h"

namespace {
// Mesh textures that carry the painted areas.
const DWORD TEX_PANEL = 5;
const DWORD TEX_LABELS = 6;

const int CLICK_REDRAW = 0;
const int CLICK_MOUSE = 65;  // left-button press, also during a replay
const int TEXTURE_REDRAW = 1;
const int TEXTURE_MOUSE = 0;
const int TEXTURE_BACKGROUND = 1;  // the host restores the texture before each repaint

const double KEY_ROW_Y = -0.2475;
const double KEY_ROW_Z = 1.9275;
const double KEY_RADIUS = 0.01;
const double BUTTON_RADIUS = 0.005;

// Keys 1..6 by id: their x on the key row.
const double KEY_X[6] = {-0.088, 0.169, -0.132, 0.125, -0.111, 0.148};

// The n-th id of a button group sits on row n; the columns slope away from the eye as y rises.
const double BUTTON_ROW_Y[6] = {-0.217, -0.200, -0.183, -0.166, -0.148, -0.131};
const double BUTTON_ROW_Z[6] = {1.932, 1.937, 1.942, 1.946, 1.951, 1.956};

void RegisterClickArea(int id) { oapiVCRegisterArea(id, CLICK_REDRAW, CLICK_MOUSE); }

void RegisterTextureArea(int id, const RECT& rect, SURFHANDLE texture) {
  oapiVCRegisterArea(id, rect, TEXTURE_REDRAW, TEXTURE_MOUSE, TEXTURE_BACKGROUND, texture);
}

// Two columns of six buttons: all registered, then all given hot spots, in id order.
void RegisterButtonColumns(int first_id, double x_low, double x_high) {
  for (int id = first_id; id < first_id + 12; ++id) RegisterClickArea(id);
  for (int i = 0; i < 12; ++i) {
    double x = i < 6 ? x_low : x_high;
    int row = i % 6;
    oapiVCSetAreaClickmode_Spherical(first_id + i, _V(x, BUTTON_ROW_Y[row], BUTTON_ROW_Z[row]), BUTTON_RADIUS);
  }
}

RECT Rect(LONG left, LONG top, LONG right, LONG bottom) {
  RECT r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}
}  // namespace

bool CockpitPanel::LoadVC(int id, MESHHANDLE mesh) const {
  SURFHANDLE labelTexture = oapiGetTextureHandle(mesh, TEX_LABELS);
  SURFHANDLE panelTexture = oapiGetTextureHandle(mesh, TEX_PANEL);

  VCHUDSPEC hud;
  hud.nmesh = 0;
  hud.ngroup = 10;
  hud.hudcnt = _V(0, 0, 2.067);
  hud.size = 0.205;
  oapiVCRegisterHUD(&hud);

  VCMFDSPEC mfd;
  mfd.nmesh = 0;
  mfd.ngroup = 6;
  oapiVCRegisterMFD(0, &mfd);
  mfd.ngroup = 7;
  oapiVCRegisterMFD(1, &mfd);

  if (id != 0) return true;

  vessel_.SetCameraDefaultDirection(_V(0, 0, 1));
  vessel_.SetCameraOffset(_V(0, 0, 1.58));
  oapiVCSetNeighbours(-1, -1, -1, -1);

  for (int key = AREA_MFD0_POWER; key <= AREA_MFD1_PAGE; ++key) {
    RegisterClickArea(key);
    oapiVCSetAreaClickmode_Spherical(key, _V(KEY_X[key - 1], KEY_ROW_Y, KEY_ROW_Z), KEY_RADIUS);
  }
  RegisterButtonColumns(AREA_MFD0_BUTTONS_0_5, -0.204, -0.054);
  RegisterTextureArea(AREA_MFD0_LABELS_0_5, Rect(1, 1, 255, 25), labelTexture);
  RegisterTextureArea(AREA_MFD0_LABELS_6_11, Rect(1, 25, 255, 50), labelTexture);
  RegisterButtonColumns(AREA_MFD1_BUTTONS_0_5, 0.054, 0.204);
  RegisterTextureArea(AREA_MFD1_LABELS_0_5, Rect(1, 50, 255, 75), labelTexture);
  RegisterTextureArea(AREA_MFD1_LABELS_6_11, Rect(1, 75, 255, 100), labelTexture);
  RegisterTextureArea(AREA_PROPELLANT, Rect(155, 1, 255, 34), panelTexture);
  RegisterTextureArea(AREA_PUMP_STATUS, Rect(155, 35, 255, 48), panelTexture);
  RegisterClickArea(AREA_PUMP_SWITCH);
  oapiVCSetAreaClickmode_Spherical(AREA_PUMP_SWITCH, _V(0.358, -0.005, 1.912), 0.01);
  return true;
}
