// A side view of a vessel for the user to look at: every mesh with its animations applied, drawn
// orthographically from the right (+x) side looking along -x, so +z (forward) is to the right and +y
// up; each group in its flat COLOR, shaded by its faces' slope.
#pragma once

#include <memory>

#include "sim/gdi/surface.h"
#include "sim/world/vec.h"
#include "sim/world/vessel.h"

namespace sim {

constexpr int kMaxViewSide = 8192;

// Where vessel-frame points land in a side view. The frame holds every pose the vessel's
// translations can reach, not just the current one, so pictures of different animation states line
// up pixel for pixel.
struct SideViewFrame {
  bool empty = true;    // no mesh vertices: nothing to fit
  double scale = 1;     // pixels per metre
  double z_origin = 0;  // picture x of z = 0
  double y_origin = 0;  // picture y of y = 0
  double PictureX(double z) const { return z_origin + z * scale; }
  double PictureY(double y) const { return y_origin - y * scale; }
};

SideViewFrame FitSideView(const Vessel& vessel, int width, int height);

// Null when a side is not in 1..kMaxViewSide. A vessel without any loaded mesh vertices gives a plain
// picture saying "NO MESH".
std::unique_ptr<Surface> RenderSideView(const Vessel& vessel, int width, int height);

}  // namespace sim
