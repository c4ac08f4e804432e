// The virtual cockpit as seen from the eye point: the perspective projection that picking (which click
// area a mouse click at a picture point hits) and the cockpit pictures share.
#pragma once

#include "sim/cockpit/cockpit.h"
#include "sim/world/vec.h"
#include "sim/world/vessel.h"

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
  // Geometry nearer the eye than this is clipped away: it would project to infinity.
  static constexpr double kNear = 1e-3;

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
  // A point in the camera frame: x right, y up, z along the view axis.
  Vec3 ToCameraFrame(Vec3 point) const {
    const Vec3 d = point - eye;
    return Vec3{Dot(d, right), Dot(d, up), Dot(d, forward)};
  }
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

// The id of the click area whose hot-spot sphere the ray meets first (a ray starting inside a sphere
// meets it at once); ties go to the area declared first. 0 when it meets none: an area declared with
// id 0 cannot be told from a miss, which the modules never do.
int PickAlongRay(const Cockpit& cockpit, Vec3 origin, Vec3 dir);
// The click area hit by a click at picture point (u, v): the ray through it from the eye.
int PickClickArea(const Cockpit& cockpit, const CockpitCamera& camera, double u, double v);

}  // namespace sim
