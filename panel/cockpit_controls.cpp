// What a click on each cockpit area does, as the area table says: one host call per area.
#include "host/oapi.h"
#include "panel/cockpit_areas.h"
#include "panel/cockpit_panel.h"
#include "pump/pump.h"

namespace {
const DWORD MFD_KEY_SELECT = 59;  // 0x3B
const DWORD MFD_KEY_PAGE = 41;    // 0x29
}  // namespace

bool CockpitPanel::MouseEvent(int id, int event) const {
  const AreaAction area = CockpitAreaOf(id);
  switch (area.effect) {
    case AreaEffect::kMfdPower: oapiToggleMFD_on(area.mfd); return true;
    case AreaEffect::kMfdSelect: oapiSendMFDKey(area.mfd, MFD_KEY_SELECT); return true;
    case AreaEffect::kMfdPage: oapiSendMFDKey(area.mfd, MFD_KEY_PAGE); return true;
    case AreaEffect::kMfdButton: oapiProcessMFDButton(area.mfd, area.button, event); return true;
    // No replay test here, unlike the pump key: a click reported during a replay is the pilot's.
    case AreaEffect::kPumpSwitch: pump_.Toggle(vessel_); return true;
    case AreaEffect::kNone: break;
  }
  return false;
}
