/*
 * Projects a cockpit through a pinhole camera, draws it and finds the hot spot under a picture
 * point. Drawing turns points into camera axes and divides by depth, while picking runs the other
 * way through Ray. Both use the same focal, centre_u and centre_v, so a click meets the spot drawn
 * there. FitHotSpots changes these three and has to run before the camera is used for either.
 */
#include "sim/cockpit_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/raster.h"
#include "sim/side_view.h"

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Geometry nearer the eye than this is clipped away: it would project to infinity.
constexpr double kNear = 1e-3;
constexpr Rgb kBackground{14, 16, 22};
constexpr Rgb kSpot{255, 196, 40};
constexpr Rgb kLabel{255, 255, 255};
constexpr Rgb kLabelBack{0, 0, 0};
constexpr Rgb kText{210, 214, 222};
constexpr int kTextScale = 2;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Half the height over the tangent of half the angle: 600 pixels at 40 degrees give 300 / tan 20,
// about 824. The clamp keeps the tangent away from zero and from its pole at 180 degrees.
double FocalForFov(double fov_y_degrees, int height) {
  double fov = std::isfinite(fov_y_degrees) ? std::clamp(fov_y_degrees, 1.0, 170.0) : CockpitCamera::kDefaultFovY;
  return 0.5 * height / std::tan(fov * kPi / 360);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Camera frame: x right, y up, z along the view axis.
Vec3 ToCamera(const CockpitCamera& camera, Vec3 p) {
  const Vec3 d = p - camera.eye;
  return Vec3{Dot(d, camera.right), Dot(d, camera.up), Dot(d, camera.forward)};
}

// Picture point with a depth that is linear across the picture (the reciprocal of the distance), made
// negative so that nearer is smaller.
Vec3 ToPicture(const CockpitCamera& camera, Vec3 c) {
  // Divides by c.z, so mesh corners must pass ClipNear first. Depths 2 and 4 become -0.5 and
  // -0.25, keeping the nearer one smaller.
  return Vec3{camera.centre_u + camera.focal * c.x / c.z, camera.centre_v - camera.focal * c.y / c.z, -1 / c.z};
}

// The part of a camera-frame triangle in front of the near plane: 0, 3 or 4 corners.
int ClipNear(const Vec3 in[3], Vec3 out[4]) {
  // Walks the edges in order, keeping each corner in front and adding a point where an edge
  // crosses the plane. One corner in front gives 3 points, two give 4, and the winding is kept.
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec3 a = in[i], b = in[(i + 1) % 3];
    const bool a_in = a.z >= kNear, b_in = b.z >= kNear;
    if (a_in) out[n++] = a;
    if (a_in != b_in) {
      // The ends lie on different sides, so the divisor is not zero.
      const double t = (kNear - a.z) / (b.z - a.z);
      out[n++] = a + (b - a) * t;
    }
  }
  return n;
}

void DrawMeshes(Raster& raster, const Vessel& vessel, const CockpitCamera& camera) {
  vessel.ForEachPosedTriangle([&](Vec3 a, Vec3 b, Vec3 c, const MeshGroup& group) {
    const Vec3 normal = Cross(b - a, c - a);  // out of the front face
    // Written as a negation so that a NaN is dropped along with back faces and triangles of no
    // area.
    if (!(Dot(normal, camera.eye - a) > 0)) return;
    // Lit from the eye, a little from above, so faces turned towards the viewer read brightest.
    const Vec3 centroid = (a + b + c) * (1.0 / 3);
    const Vec3 towards_light = Normalized(camera.eye - centroid) + camera.up * 0.3;
    const Rgb colour = Shade(Rgb{group.color[0], group.color[1], group.color[2]}, normal, towards_light);
    const Vec3 corners[3] = {ToCamera(camera, a), ToCamera(camera, b), ToCamera(camera, c)};
    Vec3 clipped[4];
    const int n = ClipNear(corners, clipped);
    // A fan around corner 0: four corners give triangles 0-1-2 and 0-2-3, and no corners give
    // none.
    for (int f = 1; f + 1 < n; ++f) {
      raster.FillTriangle(ToPicture(camera, clipped[0]), ToPicture(camera, clipped[f]),
                          ToPicture(camera, clipped[f + 1]), colour);
    }
  });
}

void DrawHotSpots(Raster& raster, const Cockpit& cockpit, const CockpitCamera& camera) {
  for (const ClickArea& area : cockpit.click_areas()) {
    if (!area.has_hot_spot) continue;
    const Projection p = camera.Project(area.centre);
    if (!p.in_front) continue;
    // A radius of 0.02 at depth 0.8 with focal 800 gives 20 pixels; tiny or distant spots still
    // get 2.
    const double r = std::max(2.0, camera.focal * area.radius / p.depth);
    raster.Ring(p.u, p.v, r, 2, kSpot);
    const std::string id = std::to_string(area.id);
    const double w = Raster::TextWidth(id, kTextScale), h = Raster::TextHeight(kTextScale);
    // Inside the circle when it fits, else just to its right.
    const double x = w <= 1.4 * r ? p.u - w / 2 : p.u + r + 4;
    const double y = p.v - h / 2;
    // 1.4 r is about the side of the square inside the circle, so at r = 20 a label up to 28
    // pixels wide goes inside and a wider one gets its own backing.
    if (w > 1.4 * r) raster.FillRect(x - 2, y - 2, x + w + 2, y + h + 2, kLabelBack);
    raster.Text(x, y, id, kTextScale, kLabel);
  }
}

}  // namespace

CockpitCamera::CockpitCamera(Vec3 eye_point, Vec3 view_axis, double fov_y_degrees, int width_px, int height_px)
    : eye(Finite(eye_point) ? eye_point : Vec3{}), width(width_px), height(height_px) {
  // A zero or non-finite axis leaves forward at its default, +z.
  if (Finite(view_axis) && Length(view_axis) > 0) forward = Normalized(view_axis);
  // Up is the vessel's +y made square to the axis; looking straight up or down it is the nose, +z.
  Vec3 up_hint{0, 1, 0};
  // Within about 2.6 degrees of vertical, +y is almost parallel to the axis and would leave next
  // to nothing to normalise. The hint is then -z looking up and +z looking down, as if the view
  // had been pitched there from level.
  if (std::fabs(forward.y) > 0.999) up_hint = Vec3{0, 0, forward.y > 0 ? -1.0 : 1.0};
  up = Normalized(up_hint - forward * Dot(up_hint, forward));
  // Of unit length already, since up and forward are unit vectors at right angles.
  right = Cross(up, forward);
  focal = FocalForFov(fov_y_degrees, height);
  centre_u = 0.5 * width;
  centre_v = 0.5 * height;
}

CockpitCamera::CockpitCamera(const Vessel& vessel, double fov_y_degrees, int width_px, int height_px)
    : CockpitCamera(vessel.def.camera_offset, vessel.def.camera_dir, fov_y_degrees, width_px, height_px) {}

CockpitCamera CockpitCamera::ForCockpit(const Vessel& vessel, const Cockpit& cockpit, int width_px, int height_px) {
  CockpitCamera camera(vessel, kDefaultFovY, width_px, height_px);
  // The default field of view only remains when there is no spot to fit.
  camera.FitHotSpots(cockpit);
  return camera;
}

void CockpitCamera::FitHotSpots(const Cockpit& cockpit, double margin) {
  // Also catches NaN; a margin of 0.5 would leave no room for the spots.
  if (!(margin >= 0 && margin < 0.5)) margin = 0.08;
  double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;  // tangents off the axis
  for (const ClickArea& area : cockpit.click_areas()) {
    if (!area.has_hot_spot || !Finite(area.centre) || !(area.radius >= 0)) continue;
    const Vec3 c = ToCamera(*this, area.centre);
    // Keeps the divisor below positive: a sphere reaching the near plane has no bounded outline.
    if (!(c.z - area.radius > kNear)) continue;
    // Bounds the sphere's outline: its angular radius seen from the eye is at most r / (z - r).
    const double spread = area.radius / (c.z - area.radius);
    u0 = std::min(u0, c.x / c.z - spread);
    u1 = std::max(u1, c.x / c.z + spread);
    v0 = std::min(v0, -c.y / c.z - spread);
    v1 = std::max(v1, -c.y / c.z + spread);
  }
  // With no usable spot the bounds are still reversed infinities, and the camera stays as it was.
  if (!(u0 <= u1 && v0 <= v1)) return;
  constexpr double kMinSpan = 0.05;  // a lone point spot still gets a few degrees around it
  const double span_u = std::max(u1 - u0, kMinSpan), span_v = std::max(v1 - v0, kMinSpan);
  // The smaller scale fits both directions. At 800 x 600 and margin 0.08, spans of 0.8 and 0.5
  // allow 672 / 0.8 = 840 and 504 / 0.5 = 1008, so focal is 840.
  focal = std::min(width * (1 - 2 * margin) / span_u, height * (1 - 2 * margin) / span_v);
  // Puts the middle of the bounds at the middle of the picture. Bounds -0.1 to 0.7 with focal 840
  // give 400 - 252 = 148, so the spots run from 64 to 736.
  centre_u = 0.5 * width - focal * (u0 + u1) / 2;
  centre_v = 0.5 * height - focal * (v0 + v1) / 2;
}

Projection CockpitCamera::Project(Vec3 point) const {
  Projection p;
  const Vec3 c = ToCamera(*this, point);
  if (!Finite(c) || !(c.z > kNear)) return p;
  p.u = centre_u + focal * c.x / c.z;
  p.v = centre_v - focal * c.y / c.z;
  p.depth = c.z;
  p.in_front = std::isfinite(p.u) && std::isfinite(p.v);
  return p;
}

ViewRay CockpitCamera::Ray(double u, double v) const {
  // Undoes Project: a pixel offset over focal is a tangent off the axis, and v is subtracted
  // because it grows downwards.
  return ViewRay{eye, Normalized(forward + right * ((u - centre_u) / focal) - up * ((v - centre_v) / focal))};
}

// Inverts FocalForFov from the current focal, so it follows the zoom FitHotSpots chose.
double CockpitCamera::FovY() const { return 360 / kPi * std::atan(0.5 * height / focal); }

int PickAlongRay(const Cockpit& cockpit, Vec3 origin, Vec3 dir) {
  if (!Finite(origin) || !Finite(dir) || !(Length(dir) > 0)) return 0;
  // With a unit direction the quadratic for the sphere has leading coefficient 1, and its roots
  // are -b - s and -b + s.
  dir = Normalized(dir);
  int best_id = 0;
  double best_t = HUGE_VAL;
  for (const ClickArea& area : cockpit.click_areas()) {
    if (!area.has_hot_spot || !(area.radius > 0) || !Finite(area.centre)) continue;
    const Vec3 oc = origin - area.centre;
    const double b = Dot(oc, dir);
    const double c = Dot(oc, oc) - area.radius * area.radius;
    // From the origin along +z, a sphere of radius 0.5 centred at z = 2 has b = -2, c = 3.75 and
    // disc = 0.25, so it is entered at t = 1.5.
    const double disc = b * b - c;
    if (!(disc >= 0)) continue;
    const double s = std::sqrt(disc);
    if (-b + s < 0) continue;  // wholly behind the origin
    // From inside a sphere the entry root is negative, so the hit counts as distance 0.
    const double t = std::max(-b - s, 0.0);
    // Strictly less, so the earlier area wins a tie.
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

std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit, const CockpitCamera& camera) {
  // Tested before the surface is allocated, as the camera's size fields are public and its
  // constructor does not limit them.
  if (camera.width < 1 || camera.height < 1 || camera.width > kMaxViewSide || camera.height > kMaxViewSide) {
    return nullptr;
  }
  auto surface = std::make_unique<Surface>(camera.width, camera.height);
  Raster raster(surface.get());
  raster.Fill(kBackground);
  bool any_mesh = false;
  for (const VesselMesh& m : vessel.meshes) any_mesh = any_mesh || m.mesh;
  DrawMeshes(raster, vessel, camera);
  DrawHotSpots(raster, cockpit, camera);

  const double margin = 10, h = Raster::TextHeight(kTextScale);
  std::string title = Upper(vessel.name()) + "  VIRTUAL COCKPIT";
  if (!any_mesh) title += "  NO MESH";
  int spots = 0;
  for (const ClickArea& area : cockpit.click_areas()) spots += area.has_hot_spot ? 1 : 0;
  const std::string footer = std::to_string(spots) + " HOT SPOTS  FOV " + std::to_string(std::lround(camera.FovY()));
  // Painted after the meshes and spots so that the title is not drawn over them.
  raster.FillRect(0, 0, camera.width, h + 2 * margin, kBackground);
  raster.Text(margin, margin, title, kTextScale, kText);
  raster.Text(margin, camera.height - margin - h, footer, kTextScale, kText);
  return surface;
}

std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit) {
  return RenderCockpitMap(vessel, cockpit, CockpitCamera::ForCockpit(vessel, cockpit));
}

}  // namespace sim
