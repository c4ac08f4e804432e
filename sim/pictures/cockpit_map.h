// The cockpit map: the cockpit mesh from the eye point with every click area's hot spot drawn and numbered.
#pragma once

#include <memory>

#include "sim/cockpit/cockpit.h"
#include "sim/cockpit/eye_view.h"
#include "sim/gdi/surface.h"
#include "sim/world/vessel.h"

namespace sim {

// The cockpit meshes of the vessel seen by the camera, back faces culled (so the hull around the eye,
// whose fronts face outwards, does not hide the panel), with every hot spot in front of the eye drawn
// as a circle of its projected radius and labelled with its click area's id. Null when a side of the
// camera's picture is not in 1..kMaxViewSide (sim/pictures/side_view.h).
std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit, const CockpitCamera& camera);
std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit);

}  // namespace sim
