// The virtual cockpit as seen from the eye point: one perspective projection shared by the cockpit map
// (a picture of the cockpit mesh with every click area's hot spot drawn and numbered) and by picking
// (which click area a mouse click at a picture point hits).
#pragma once

#include <memory>

#include "sim/cockpit.h"
#include "sim/surface.h"
#include "sim/vec.h"
#include "sim/vessel.h"

namespace sim {

struct Projection {
  double u = 0, v = 0;    // picture point, pixels: u right, v down
  double depth = 0;       // distance in front of the eye along the view axis, metres
  bool in_front = false;  // false for points at or behind the eye (u, v then mean nothing)
};

struct ViewRay {
  Vec3 origin;
  Vec3 dir;  // unit length
};

// A pinhole camera at the eye point with the vessel's +y as up. Picture coordinates run over
// [0, width) x [0, height); the pixel (i, j) covers [i, i+1) x [j, j+1).
struct CockpitCamera {
  static constexpr double kDefaultFovY = 40;  // degrees
  static constexpr int kDefaultWidth = 800;
  static constexpr int kDefaultHeight = 600;

  // The vessel's camera: eye at its camera offset, looking along its default direction (+z when that
  // is zero), the view axis through the middle of the picture.
  explicit CockpitCamera(const Vessel& vessel, double fov_y_degrees = kDefaultFovY, int width = kDefaultWidth,
                         int height = kDefaultHeight);
  CockpitCamera(Vec3 eye_point, Vec3 view_axis, double fov_y_degrees, int width, int height);

  // The vessel's camera zoomed and shifted to hold every hot spot: the view axis stays the vessel's
  // own (the view is not aimed anywhere else), the picture centre moves off it instead.
  static CockpitCamera ForCockpit(const Vessel& vessel, const Cockpit& cockpit, int width = kDefaultWidth,
                                  int height = kDefaultHeight);
  // Picks the focal length and the picture point of the view axis so every hot-spot sphere wholly in
  // front of the eye fits the picture, `margin` (a fraction of each side) left free around them.
  // Unchanged when there is none.
  void FitHotSpots(const Cockpit& cockpit, double margin = 0.08);

  Projection Project(Vec3 point) const;
  // The ray from the eye through picture point (u, v).
  ViewRay Ray(double u, double v) const;
  // The angle the picture's height spans, degrees.
  double FovY() const;

  Vec3 eye;
  Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};  // orthonormal, left-handed like the vessel frame
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  double focal = 1;                   // pixels per unit of tangent off the view axis
  double centre_u = 0, centre_v = 0;  // where the view axis meets the picture
};

// The cockpit meshes of the vessel seen by the camera, back faces culled (so the hull around the eye,
// whose fronts face outwards, does not hide the panel), with every hot spot in front of the eye drawn
// as a circle of its projected radius and labelled with its click area's id. Null when a side of the
// camera's picture is not in 1..kMaxViewSide (sim/side_view.h).
std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit, const CockpitCamera& camera);
std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit);

// The id of the click area whose hot-spot sphere the ray meets first (a ray starting inside a sphere
// meets it at once); ties go to the area declared first. 0 when it meets none: an area declared with
// id 0 cannot be told from a miss, which the modules never do.
int PickAlongRay(const Cockpit& cockpit, Vec3 origin, Vec3 dir);
// The click area hit by a click at picture point (u, v): the ray through it from the eye.
int PickClickArea(const Cockpit& cockpit, const CockpitCamera& camera, double u, double v);

}  // namespace sim
