/*
 * Draws the vessel's triangles flat-shaded from the cockpit camera, lays numbered rings over them
 * for the hot spots, then adds a title strip and a footer. Mesh corners and ring centres pass
 * through the same CockpitCamera, which is what puts a ring over its place on the panel. The order
 * of the layers matters, since later ones paint over earlier ones. The overload without a camera
 * builds one from the vessel and cockpit.
 */
#include "sim/pictures/cockpit_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "sim/pictures/camera_clip.h"
#include "sim/pictures/palette.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/side_view.h"

namespace sim {

namespace {

constexpr Rgb kBackground = palette::kCockpitBackground;
constexpr Rgb kSpot = palette::kHighlight;
constexpr Rgb kLabel{255, 255, 255};
constexpr Rgb kLabelBack{0, 0, 0};
using palette::kText;
using palette::kTextScale;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void DrawMeshes(Raster& raster, const Vessel& vessel, const CockpitCamera& camera) {
  vessel.ForEachPosedTriangle([&](Vec3 a, Vec3 b, Vec3 c, const MeshGroup& group) {
    const Vec3 normal = Cross(b - a, c - a);  // out of the front face
    // Written as a negated test so that edge-on triangles, and degenerate ones whose normal is
    // zero or NaN, are dropped too.
    if (!(Dot(normal, camera.eye - a) > 0)) return;
    // Lit from the eye, a little from above, so faces turned towards the viewer read brightest.
    const Vec3 centroid = (a + b + c) * (1.0 / 3);
    const Vec3 towards_light = Normalized(camera.eye - centroid) + camera.up * 0.3;
    const Rgb colour = Shade(Rgb{group.color[0], group.color[1], group.color[2]}, normal, towards_light);
    const Vec3 corners[3] = {camera.ToCameraFrame(a), camera.ToCameraFrame(b), camera.ToCameraFrame(c)};
    // Cutting a triangle with one plane leaves at most four corners, hence the array's size.
    Vec3 clipped[4];
    const int n = ClipNear(corners, clipped);
    // A fan around corner 0: four corners give triangles 0-1-2 and 0-2-3, and fewer than three
    // corners draw nothing.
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
    // Similar triangles: focal 800, radius 0.01 and depth 0.5 give 16 pixels. At depth 8 the
    // result would be 1, so the floor of 2 keeps a distant spot visible.
    const double r = std::max(2.0, camera.focal * area.radius / p.depth);
    raster.Ring(p.u, p.v, r, 2, kSpot);
    const std::string id = std::to_string(area.id);
    const double w = Raster::TextWidth(id, kTextScale), h = Raster::TextHeight(kTextScale);
    // Inside the circle when it fits, else just to its right.
    const double x = w <= 1.4 * r ? p.u - w / 2 : p.u + r + 4;
    const double y = p.v - h / 2;
    // Outside the ring the label lies over the mesh, so it gets a dark box. A label 20 wide fits
    // at r 15 (limit 21) but not at r 14 (limit 19.6).
    if (w > 1.4 * r) raster.FillRect(x - 2, y - 2, x + w + 2, y + h + 2, kLabelBack);
    raster.Text(x, y, id, kTextScale, kLabel);
  }
}

}  // namespace

std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit, const CockpitCamera& camera) {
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
  // Counts spots behind the eye as well, which DrawHotSpots skips, so the footer can show more
  // than the rings visible.
  for (const ClickArea& area : cockpit.click_areas()) spots += area.has_hot_spot ? 1 : 0;
  const std::string footer = std::to_string(spots) + " HOT SPOTS  FOV " + std::to_string(std::lround(camera.FovY()));
  raster.FillRect(0, 0, camera.width, h + 2 * margin, kBackground);
  raster.Text(margin, margin, title, kTextScale, kText);
  raster.Text(margin, camera.height - margin - h, footer, kTextScale, kText);
  return surface;
}

std::unique_ptr<Surface> RenderCockpitMap(const Vessel& vessel, const Cockpit& cockpit) {
  return RenderCockpitMap(vessel, cockpit, CockpitCamera::ForCockpit(vessel, cockpit));
}

}  // namespace sim
