/*
 * Maps between cockpit points and picture pixels. A constructor builds the camera axes and focal
 * length, ForCockpit refits the focal length and picture centre around the hot spots, and Project
 * and Ray then apply them in opposite directions. Picking turns a pixel into a ray and takes the
 * nearest sphere on it, so it needs the camera the picture was drawn with.
 */
#include "sim/cockpit/eye_view.h"

#include <algorithm>
#include <cmath>

#include "sim/world/angles.h"

namespace sim {

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double FocalForFov(double fov_y_degrees, int height) {
  double fov = std::isfinite(fov_y_degrees) ? std::clamp(fov_y_degrees, 1.0, 170.0) : CockpitCamera::kDefaultFovY;
  // Dividing by 360 halves the angle as it converts to radians: 40 degrees over 600 pixels gives
  // 300 / tan(20°), about 824.
  return 0.5 * height / std::tan(fov * kPi / 360);
}

}  // namespace

CockpitCamera::CockpitCamera(Vec3 eye_point, Vec3 view_axis, double fov_y_degrees, int width_px, int height_px)
    : eye(Finite(eye_point) ? eye_point : Vec3{}), width(width_px), height(height_px) {
  if (Finite(view_axis) && Length(view_axis) > 0) forward = Normalized(view_axis);
  // Up is the vessel's +y made square to the axis; looking straight up or down it is the nose, +z.
  Vec3 up_hint{0, 1, 0};
  // Near the vertical, +y is almost parallel to the axis and squaring it would leave next to
  // nothing; the hint becomes -z looking up and +z looking down.
  if (std::fabs(forward.y) > 0.999) up_hint = Vec3{0, 0, forward.y > 0 ? -1.0 : 1.0};
  up = Normalized(up_hint - forward * Dot(up_hint, forward));
  right = Cross(up, forward);
  focal = FocalForFov(fov_y_degrees, height);
  centre_u = 0.5 * width;
  centre_v = 0.5 * height;
}

CockpitCamera::CockpitCamera(const Vessel& vessel, double fov_y_degrees, int width_px, int height_px)
    : CockpitCamera(vessel.def().camera_offset, vessel.def().camera_dir, fov_y_degrees, width_px, height_px) {}

CockpitCamera CockpitCamera::ForCockpit(const Vessel& vessel, const Cockpit& cockpit, int width_px, int height_px) {
  CockpitCamera camera(vessel, kDefaultFovY, width_px, height_px);
  camera.FitHotSpots(cockpit);
  return camera;
}

void CockpitCamera::FitHotSpots(const Cockpit& cockpit, double margin) {
  // The negated test also catches NaN; at 0.5 no room would be left for the spots.
  if (!(margin >= 0 && margin < 0.5)) margin = 0.08;
  double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;  // tangents off the axis
  for (const ClickArea& area : cockpit.click_areas()) {
    if (!area.has_hot_spot || !Finite(area.centre) || !(area.radius >= 0)) continue;
    const Vec3 c = ToCameraFrame(area.centre);
    // Keeps the divisors below positive.
    if (!(c.z - area.radius > kNear)) continue;
    // Bounds the sphere's outline: its angular radius seen from the eye is at most r / (z - r).
    const double spread = area.radius / (c.z - area.radius);
    // Radius 0.1 at x 0.22, z 1.1 has spread 0.1 around tangent 0.2, so it covers 0.1 to 0.3.
    u0 = std::min(u0, c.x / c.z - spread);
    u1 = std::max(u1, c.x / c.z + spread);
    v0 = std::min(v0, -c.y / c.z - spread);
    v1 = std::max(v1, -c.y / c.z + spread);
  }
  // With no usable spot the bounds are still inverted infinities, and the camera stays as it was.
  if (!(u0 <= u1 && v0 <= v1)) return;
  constexpr double kMinSpan = 0.05;  // a lone point spot still gets a few degrees around it
  const double span_u = std::max(u1 - u0, kMinSpan), span_v = std::max(v1 - v0, kMinSpan);
  // The smaller scale fits both ways: spans of 0.84 allow 800 across and 600 down at the default
  // size and margin, so 600 is used.
  focal = std::min(width * (1 - 2 * margin) / span_u, height * (1 - 2 * margin) / span_v);
  // Puts the middle of the spots mid-picture: tangents 0.1 to 0.3 at focal 600 and width 800 give
  // 400 - 120 = 280.
  centre_u = 0.5 * width - focal * (u0 + u1) / 2;
  centre_v = 0.5 * height - focal * (v0 + v1) / 2;
}

Projection CockpitCamera::Project(Vec3 point) const {
  Projection p;
  const Vec3 c = ToCameraFrame(point);
  if (!Finite(c) || !(c.z > kNear)) return p;
  p.u = centre_u + focal * c.x / c.z;
  p.v = centre_v - focal * c.y / c.z;
  p.depth = c.z;
  p.in_front = std::isfinite(p.u) && std::isfinite(p.v);
  return p;
}

ViewRay CockpitCamera::Ray(double u, double v) const {
  return ViewRay{eye, Normalized(forward + right * ((u - centre_u) / focal) - up * ((v - centre_v) / focal))};
}

double CockpitCamera::FovY() const { return 360 / kPi * std::atan(0.5 * height / focal); }

int PickAlongRay(const Cockpit& cockpit, Vec3 origin, Vec3 dir) {
  if (!Finite(origin) || !Finite(dir) || !(Length(dir) > 0)) return 0;
  dir = Normalized(dir);
  int best_id = 0;
  double best_t = HUGE_VAL;
  for (const ClickArea& area : cockpit.click_areas()) {
    if (!area.has_hot_spot || !(area.radius > 0) || !Finite(area.centre)) continue;
    const Vec3 oc = origin - area.centre;
    const double b = Dot(oc, dir);
    const double c = Dot(oc, oc) - area.radius * area.radius;
    // With dir of unit length the quadratic reduces to this: radius 1, centre 5 ahead gives b =
    // -5, c = 24, disc = 1 and a hit at 4.
    const double disc = b * b - c;
    if (!(disc >= 0)) continue;
    const double s = std::sqrt(disc);
    if (-b + s < 0) continue;  // wholly behind the origin
    // From inside a sphere the near root is negative, so the hit counts as distance 0.
    const double t = std::max(-b - s, 0.0);
    if (t < best_t) {
      best_t = t;
      best_id = area.id;
    }
  }
  return best_id;
}

int PickClickArea(const Cockpit& cockpit, const CockpitCamera& camera, double u, double v) {
  if (!std::isfinite(u) || !std::isfinite(v)) return 0;
  const ViewRay ray = camera.Ray(u, v);
  return PickAlongRay(cockpit, ray.origin, ray.dir);
}
}  // namespace sim
