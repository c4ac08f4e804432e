/*
 * Keeps what a vessel declares about its cockpit and finds click areas by id. Clear starts an
 * empty record, the Register calls fill it, and SetHotSpot completes a click area already there,
 * so the area must be registered first.
 */
#include "sim/cockpit/cockpit.h"

namespace sim {

void Cockpit::Clear(Vessel* vessel, int position) {
  *this = Cockpit();
  vessel_ = vessel;
  position_ = position;
}

void Cockpit::RegisterHud(const VCHUDSPEC& layout) {
  hud_ = layout;
  ++hud_count_;
}

// Declaring the same mfd again replaces its layout, whereas repeated area registrations pile up.
void Cockpit::RegisterMfd(int mfd, const VCMFDSPEC& layout) { mfds_[mfd] = layout; }

void Cockpit::RegisterClickArea(int id, int redraw, int mouse) {
  ClickArea area;
  area.id = id;
  area.redraw = redraw;
  area.mouse = mouse;
  click_areas_.push_back(area);
}

void Cockpit::RegisterTextureArea(int id, const RECT& rect, int redraw, int mouse, int background, SURFHANDLE surface) {
  TextureArea area;
  area.id = id;
  area.rect = rect;
  area.redraw = redraw;
  area.mouse = mouse;
  area.background = background;
  area.surface = surface;
  texture_areas_.push_back(area);
}

void Cockpit::SetNeighbours(int left, int right, int top, int bottom) {
  neighbours_[0] = left;
  neighbours_[1] = right;
  neighbours_[2] = top;
  neighbours_[3] = bottom;
}

bool Cockpit::SetHotSpot(int id, Vec3 centre, double radius) {
  for (ClickArea& area : click_areas_) {
    if (area.id != id) continue;
    // Only the first area with this id gets the hot spot, the same one FindClickArea returns.
    area.has_hot_spot = true;
    area.centre = centre;
    area.radius = radius;
    return true;
  }
  return false;
}

bool ClickArea::Takes(int event) const {
  // A mask test alone would let two events combined pass if either bit matched.
  switch (event) {
    case PANEL_MOUSE_LBDOWN:
    case PANEL_MOUSE_RBDOWN:
    case PANEL_MOUSE_LBUP:
    case PANEL_MOUSE_RBUP:
    case PANEL_MOUSE_LBPRESSED:
    case PANEL_MOUSE_RBPRESSED: return (mouse & event) != 0;
    default: return false;
  }
}

const ClickArea* Cockpit::FindClickArea(int id) const {
  for (const ClickArea& area : click_areas_) {
    if (area.id == id) return &area;
  }
  return nullptr;
}

}  // namespace sim
