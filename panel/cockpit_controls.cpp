// What a click on each cockpit area does: one host call per area, decided by the id alone.
#include "host/oapi.h"
#include "panel/cockpit_areas.h"
#include "panel/cockpit_panel.h"
#include "pump/pump.h"

bool CockpitPanel::MouseEvent(int id, int event) const {
  switch (id) {
    case AREA_MFD0_POWER: oapiToggleMFD_on(0); return true;
    case AREA_MFD1_POWER: oapiToggleMFD_on(1); return true;
    case AREA_MFD0_SELECT: oapiSendMFDKey(0, MFD_KEY_SELECT); return true;
    case AREA_MFD1_SELECT: oapiSendMFDKey(1, MFD_KEY_SELECT); return true;
    case AREA_MFD0_PAGE: oapiSendMFDKey(0, MFD_KEY_PAGE); return true;
    case AREA_MFD1_PAGE: oapiSendMFDKey(1, MFD_KEY_PAGE); return true;
    // No replay test here, unlike the pump key: a click reported during a replay is the pilot's.
    case AREA_PUMP_SWITCH: pump_.Toggle(); return true;
    default: break;
  }
  // Each column lists its buttons from the lowest on the panel (5 or 11) to the highest (0 or 6).
  int mfd, button;
  if (id >= 7 && id <= 12) {
    mfd = 0, button = 12 - id;
  } else if (id >= 13 && id <= 18) {
    mfd = 0, button = 24 - id;
  } else if (id >= 19 && id <= 24) {
    mfd = 1, button = 24 - id;
  } else if (id >= 25 && id <= 30) {
    mfd = 1, button = 36 - id;
  } else {
    return false;
  }
  oapiProcessMFDButton(mfd, button, event);
  return true;
}
