/*
 * Keeps the state of the displays and turns key and button events into changes of it.
 * ProcessButton asks ButtonLabel first, so a press acts only where a label is on show. The mode
 * and page of a display are indices into modes_, which only grows, so a stored mode stays valid.
 */
#include "sim/cockpit/mfd.h"

#include "host/types.h"

namespace sim {

MfdSet::MfdSet() {
  modes_.push_back(
      {"Orbit", "ORB", {{"REF", "TGT", "MOD", "DST", "PRJ", "HLP"}, {"ZM+", "ZM-", "AUT", "FRM", "ALT", "RST"}}});
  modes_.push_back({"Docking", "DCK", {{"NAV", "TGT", "SET"}}});
  modes_.push_back({"Camera", "CAM", {}});
  // Display 0 keeps the default mode 0, Orbit, so the two start on different modes.
  displays_[1].mode = 1;
}

void MfdSet::ToggleOn(int mfd) {
  if (!Valid(mfd)) return;
  Mfd& d = displays_[mfd];
  d.on = !d.on;
  d.selecting = false;
}

int MfdSet::SendKey(int mfd, unsigned key) {
  if (!Valid(mfd) || !displays_[mfd].on) return 0;
  Mfd& d = displays_[mfd];
  if (key == kKeySelect) {
    d.selecting = !d.selecting;
    return 1;
  }
  if (key == kKeyPage) {
    if (d.selecting) return 1;
    std::size_t pages = modes_[d.mode].pages.size();
    // Orbit's two pages alternate 0, 1, 0; a mode without pages stays at 0, as a remainder by zero
    // is undefined.
    d.page = pages ? (d.page + 1) % pages : 0;
    return 1;
  }
  return 0;
}

bool MfdSet::ProcessButton(int mfd, int button, int event) {
  if (!ButtonLabel(mfd, button) || !(event & (PANEL_MOUSE_LBDOWN | PANEL_MOUSE_RBDOWN))) return false;
  Mfd& d = displays_[mfd];
  if (d.selecting) {
    SetMode(mfd, static_cast<std::size_t>(button));
    return true;
  }
  ++d.presses;
  d.last_button = button;
  return true;
}

void MfdSet::SetMode(int mfd, std::size_t mode) {
  if (!Valid(mfd) || mode >= modes_.size()) return;
  Mfd& d = displays_[mfd];
  d.mode = mode;
  d.page = 0;
  d.selecting = false;
}

const std::vector<std::optional<std::string>>* MfdSet::CurrentPage(int mfd) const {
  // Does not check mfd, so callers must have done so.
  const Mfd& d = displays_[mfd];
  if (d.selecting) return nullptr;
  const MfdMode& mode = modes_[d.mode];
  return d.page < mode.pages.size() ? &mode.pages[d.page] : nullptr;
}

// The pointer refers to a string inside modes_, so AddMode may invalidate it.
const char* MfdSet::ButtonLabel(int mfd, int button) const {
  if (!Valid(mfd) || !displays_[mfd].on || button < 0 || button >= 12) return nullptr;
  const Mfd& d = displays_[mfd];
  if (d.selecting) {
    // The selection page offers one button a mode.
    if (static_cast<std::size_t>(button) >= modes_.size()) return nullptr;
    return modes_[static_cast<std::size_t>(button)].label.c_str();
  }
  const std::vector<std::optional<std::string>>* page = CurrentPage(mfd);
  if (!page || static_cast<std::size_t>(button) >= page->size()) return nullptr;
  const std::optional<std::string>& label = (*page)[static_cast<std::size_t>(button)];
  return label ? label->c_str() : nullptr;
}

}  // namespace sim
