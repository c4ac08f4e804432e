/*
 * Renders one cockpit picture in a single call: a local CockpitFrame gathers what is to be shown,
 * and a local CockpitPainter paints it into a new Surface, so no storage carries over to the next
 * call.
 */
#include "sim/pictures/cockpit_view.h"

#include "sim/pictures/cockpit_frame.h"
#include "sim/pictures/side_view.h"

namespace sim {

std::unique_ptr<Surface> RenderCockpitView(const Vessel& vessel, const Cockpit& cockpit, const CockpitScreens& screens,
                                           const CockpitCamera& camera) {
  // Paint refuses these same sizes, which is why its result goes untested below.
  if (camera.width < 1 || camera.height < 1 || camera.width > kMaxViewSide || camera.height > kMaxViewSide) {
    return nullptr;
  }
  CockpitFrame frame;
  frame.Take(vessel, cockpit, screens, camera);
  auto surface = std::make_unique<Surface>(camera.width, camera.height);
  CockpitPainter painter;
  painter.Paint(frame, surface->pixels());
  return surface;
}

std::unique_ptr<Surface> RenderCockpitView(const Vessel& vessel, const Cockpit& cockpit,
                                           const CockpitScreens& screens) {
  return RenderCockpitView(vessel, cockpit, screens, CockpitCamera::ForCockpit(vessel, cockpit));
}

}  // namespace sim
