// A side view of a vessel for the user to look at: every mesh with its animations applied, drawn
// orthographically from the right (+x) side looking along -x, so +z (forward) is to the right and +y
// up; each group in its flat COLOR, shaded by its faces' slope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/gdi/surface.h"
#include "sim/pictures/raster.h"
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

// Where the animations have put the groups they move, at one moment: taken on the flight's thread,
// painted on any.
struct SideViewPose {
  std::vector<Vec3> shifts;  // for each of the plate's moving groups, in its order
};

// A vessel's side view split for pictures of many poses (the pipe frames): what no animation moves is
// drawn once, keeping each pixel's depth and the draw order of the triangle that made it, and the
// groups an animation moves are copied. Painting a pose then draws only those groups, and a triangle
// wins a pixel exactly when it would have among all of them drawn in order, so the pixels are
// RenderSideView's (which is Make, Pose and Paint in a row). The plate reads nothing of the vessel
// after Make: poses are painted from it on any thread, several at once.
class SideViewPlate {
 public:
  // Null when a side is not in 1..kMaxViewSide.
  static std::unique_ptr<SideViewPlate> Make(const Vessel& vessel, int width, int height);

  // The vessel's poses can still be painted on this plate: its names, meshes and their offsets, and
  // the animations' components (which groups they move and how far) are those it was made from.
  bool Fits(const Vessel& vessel) const;
  SideViewPose Pose(const Vessel& vessel) const;

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints the pose into pixels of the plate's size (a Surface's layout). depths is the painting's
  // own storage, kept by the caller from one painting to the next.
  void Paint(const SideViewPose& pose, std::uint8_t* pixels, std::vector<double>* depths) const;

 private:
  struct MovingGroup {
    unsigned mesh = 0, group = 0;
    Rgb colour;
    std::vector<Vec3> points;  // the mesh group's vertices, unposed
    struct Triangle {
      unsigned corner[3];
      std::uint32_t place;  // in the draw order of every triangle of the view
    };
    std::vector<Triangle> triangles;
  };
  static std::string Signature(const Vessel& vessel);

  int width_ = 0, height_ = 0;
  SideViewFrame frame_;
  std::string signature_;
  std::vector<std::uint8_t> pixels_;  // without the moving groups and the overlays drawn over them
  std::vector<double> depths_;
  std::vector<std::uint32_t> places_;  // 0 where no triangle was drawn
  std::vector<MovingGroup> moving_;
};

}  // namespace sim
