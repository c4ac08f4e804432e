// The cockpit as the pilot sees it from the eye point: the cockpit meshes textured with the mesh's
// surfaces as they are now (the painted ones as last painted), each display's screen showing its page
// and the HUD's glass showing what the host drew on it.
#pragma once

#include <memory>

#include "sim/cockpit/cockpit.h"
#include "sim/cockpit/eye_view.h"
#include "sim/cockpit/mfd.h"
#include "sim/gdi/surface.h"
#include "sim/pictures/cockpit_frame.h"
#include "sim/world/vessel.h"

namespace sim {

// Back faces culled as in the cockpit map, so the two pictures line up pixel for pixel with the same
// camera. Null when a side of the camera's picture is not in 1..kMaxViewSide.
std::unique_ptr<Surface> RenderCockpitView(const Vessel& vessel, const Cockpit& cockpit, const CockpitScreens& screens,
                                           const CockpitCamera& camera);
std::unique_ptr<Surface> RenderCockpitView(const Vessel& vessel, const Cockpit& cockpit, const CockpitScreens& screens);

}  // namespace sim
