// The scene: every vessel in the world frame at its position and attitude, seen orthographically from
// above (looking down -y: +z to the right, +x down the picture) and from the side (from +x looking
// along -x: +z to the right, +y up), one panel over the other, both at one scale, each vessel named,
// with a scale bar.
#pragma once

#include <memory>
#include <vector>

#include "sim/gdi/surface.h"
#include "sim/world/vec.h"
#include "sim/world/vessel.h"

namespace sim {

// Where world points land in the scene picture.
struct SceneFrame {
  bool empty = true;         // no mesh vertices anywhere: nothing to fit
  double scale = 1;          // pixels per metre, both panels
  double z_origin = 0;       // picture x of world z = 0, both panels
  double top_x_origin = 0;   // picture y of world x = 0 in the top panel
  double side_y_origin = 0;  // picture y of world y = 0 in the side panel
  double PictureX(Vec3 p) const { return z_origin + p.z * scale; }
  double TopPictureY(Vec3 p) const { return top_x_origin + p.x * scale; }
  double SidePictureY(Vec3 p) const { return side_y_origin - p.y * scale; }
};

// A vessel-frame point in the world frame.
inline Vec3 ToWorld(const Vessel& vessel, Vec3 p) { return vessel.state().pos + vessel.state().rot * p; }

SceneFrame FitScene(const std::vector<const Vessel*>& vessels, int width, int height);

// Null when a side is not in 1..kMaxViewSide (sim/pictures/side_view.h).
std::unique_ptr<Surface> RenderScene(const std::vector<const Vessel*>& vessels, int width, int height);

}  // namespace sim
