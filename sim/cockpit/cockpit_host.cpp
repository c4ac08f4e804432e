/*
 * Runs the focus vessel's virtual cockpit from the host's side. Entering has the vessel declare
 * its areas anew, a frame repaints from those declarations, and a click is checked against them
 * before the vessel hears it. Everything works on the one Cockpit held here, whose vessel is the
 * focus; without a focus, Frame does nothing, Click refuses and PickAt gives 0.
 */
#include "sim/cockpit/cockpit_host.h"

#include "sim/cockpit/eye_view.h"

namespace sim {
namespace {
const int kHudSize = 128;  // enough for the marker and the speed bar; cleared every frame
}

CockpitHost::CockpitHost(const ReplayState& replay)
    : hud_surface_(kHudSize, kHudSize),
      sketchpad_(&hud_surface_),
      hud_spec_{kHudSize, kHudSize, kHudSize / 2, kHudSize / 2, 1.0, 8},
      replay_(replay) {
  // Frame restores what is kept here, so this has to run before anything is drawn on the surface.
  hud_surface_.KeepAsBackground();
}

void CockpitHost::Enter(Vessel* vessel) {
  // Cleared before clbkLoadVC, which makes the declarations; the other order would wipe them.
  cockpit_.Clear(vessel, 0);
  if (vessel && vessel->iface()) vessel->iface()->clbkLoadVC(0);
}

void CockpitHost::Forget(const Vessel* vessel) {
  if (cockpit_.vessel() == vessel) cockpit_.Clear(nullptr, -1);
}

void CockpitHost::Frame() {
  Vessel* vessel = cockpit_.vessel();
  if (!vessel || !vessel->iface()) return;
  ++frames_;
  for (const TextureArea& area : cockpit_.texture_areas()) {
    if (!(area.redraw & PANEL_REDRAW_ALWAYS)) continue;
    auto* surface = static_cast<Surface*>(area.surface);
    const RECT& r = area.rect;
    if (surface && (area.background & PANEL_MAP_BACKGROUND))
      surface->RestoreBackground(r.left, r.top, r.right, r.bottom);
    // The painter sees the area alone, its origin at the area's top-left corner.
    if (surface) surface->SetDrawWindow(r.left, r.top, r.right, r.bottom);
    vessel->iface()->clbkVCRedrawEvent(area.id, PANEL_REDRAW_ALWAYS, area.surface);
    // Lifted after the callback, so that later drawing on this surface is not confined to this
    // area.
    if (surface) surface->ClearDrawWindow();
  }
  hud_surface_.RestoreBackground(0, 0, kHudSize, kHudSize);
  if (VESSEL3* v3 = vessel->iface3()) v3->clbkDrawHUD(0, &hud_spec_, &sketchpad_);
}

ClickOutcome CockpitHost::Click(int id, int event, ClickWatch* watch) {
  ClickOutcome outcome;
  outcome.area = id;
  outcome.event = event;
  Vessel* vessel = cockpit_.vessel();
  const ClickArea* area = cockpit_.FindClickArea(id);
  if (area) outcome.mask = area->mouse;
  // The order matters: Takes and the replay test use area, which the branch before them has shown
  // to be non-null.
  if (!vessel || !vessel->iface()) {
    outcome.refusal = ClickRefusal::kNoCockpit;
  } else if (!area) {
    outcome.refusal = ClickRefusal::kNoArea;
  } else if (!area->Takes(event)) {
    outcome.refusal = ClickRefusal::kNotTaken;
  } else if (replay_.playback() && !(area->mouse & PANEL_MOUSE_ONREPLAY)) {
    outcome.refusal = ClickRefusal::kNotOnReplay;
  }
  if (!outcome.taken()) return outcome;
  if (watch) watch->Before();
  // The vessel is told the hot spot's centre, not the point where a picking ray met the sphere.
  VECTOR3 point = ToVector3(area->centre);
  outcome.answered = vessel->iface()->clbkVCMouseEvent(id, event, point);
  if (watch) outcome.changed = watch->After();
  return outcome;
}

int CockpitHost::PickAt(double u, double v) const {
  const Vessel* vessel = cockpit_.vessel();
  if (!vessel) return 0;
  return PickClickArea(cockpit_, CockpitCamera::ForCockpit(*vessel, cockpit_), u, v);
}

}  // namespace sim
