#include <cstring>

#include "host/oapi.h"
#include "panel/cockpit_areas.h"
#include "panel/cockpit_panel.h"
#include "panel/painters.h"
#include "panel/panel_fonts.h"
#include "panel/readout_format.h"
#include "pump/pump.h"

// A build may restyle the pump status line: the host's reload test builds a second module so, to see
// which one paints. These are the craft's own.
#ifndef VELTRIX_PUMP_STATUS_PREFIX
#define VELTRIX_PUMP_STATUS_PREFIX "PUMP: "
#endif
#ifndef VELTRIX_PUMP_MOVING_COLOR
#define VELTRIX_PUMP_MOVING_COLOR 0x00C4D2
#endif

namespace {
const COLORREF LIGHT_GREY = 0xC4C4C4;
const COLORREF GREEN = 0x00C400;
const COLORREF YELLOW = VELTRIX_PUMP_MOVING_COLOR;

// The common end of every painter, on every path: the previous font back, the context released.
void FinishPainting(SURFHANDLE surf, HDC dc, HGDIOBJ previous_font) {
  SelectObject(dc, previous_font);
  oapiReleaseDC(surf, dc);
}

void PutText(HDC dc, int x, int y, const char* text) { TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))); }
}  // namespace

void PaintMfdButtonLabels(SURFHANDLE surf, int mfd, int page) {
  HDC dc = oapiGetDC(surf);
  HGDIOBJ previous = SelectObject(dc, ModuleFonts[FONT_LABELS]);
  SetTextColor(dc, LIGHT_GREY);
  SetTextAlign(dc, TA_CENTER);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < 6; ++i) {
    const char* label = oapiMFDButtonLabel(mfd, page * 6 + i);
    if (!label) break;  // an empty label is drawn as nothing and does not end the strip
    PutText(dc, 13 + 25 * i, 3, label);
  }
  FinishPainting(surf, dc, previous);
}

void CockpitPanel::PaintPropellantReadout(SURFHANDLE surf, PROPELLANT_HANDLE tank) const {
  double mass = vessel_.GetPropellantMass(tank);
  HDC dc = oapiGetDC(surf);
  HGDIOBJ previous = SelectObject(dc, ModuleFonts[FONT_READOUT]);
  SetTextColor(dc, LIGHT_GREY);
  SetTextAlign(dc, TA_CENTER);
  SetBkMode(dc, TRANSPARENT);
  char text[8];
  FormatPropellantMass(text, sizeof text, mass);
  PutText(dc, 52, 12, text);
  TextOutA(dc, 77, 12, "kg", 2);
  FinishPainting(surf, dc, previous);
}

void CockpitPanel::PaintPumpStatus(SURFHANDLE surf) const {
  HDC dc = oapiGetDC(surf);
  HGDIOBJ previous = SelectObject(dc, ModuleFonts[FONT_PUMP_STATUS]);
  SetTextAlign(dc, TA_LEFT);
  SetBkMode(dc, TRANSPARENT);
  const char* text = nullptr;
  COLORREF color = GREEN;  // resting states green, moving states yellow
  switch (pump_.state) {
    case PUMP_LOCKED: text = VELTRIX_PUMP_STATUS_PREFIX "LOCKED"; break;
    case PUMP_READY: text = VELTRIX_PUMP_STATUS_PREFIX "READY"; break;
    case PUMP_RETRACT: text = VELTRIX_PUMP_STATUS_PREFIX "RETRACT", color = YELLOW; break;
    case PUMP_DEPLOY: text = VELTRIX_PUMP_STATUS_PREFIX "DEPLOY", color = YELLOW; break;
    default: break;  // a state only a scenario file can hold: the line stays blank
  }
  if (text) {
    SetTextColor(dc, color);
    PutText(dc, 29, 1, text);
  }
  FinishPainting(surf, dc, previous);
}

bool CockpitPanel::RedrawEvent(int id, SURFHANDLE surf, PROPELLANT_HANDLE tank) const {
  switch (id) {
    case AREA_MFD0_LABELS_0_5: PaintMfdButtonLabels(surf, 0, 0); return true;
    case AREA_MFD0_LABELS_6_11: PaintMfdButtonLabels(surf, 0, 1); return true;
    case AREA_MFD1_LABELS_0_5: PaintMfdButtonLabels(surf, 1, 0); return true;
    case AREA_MFD1_LABELS_6_11: PaintMfdButtonLabels(surf, 1, 1); return true;
    case AREA_PROPELLANT: PaintPropellantReadout(surf, tank); return true;
    case AREA_PUMP_STATUS: PaintPumpStatus(surf); return true;
    default: return false;
  }
}
