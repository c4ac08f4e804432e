/*
 * Draws the posed meshes of several vessels in world coordinates twice, from above and from the
 * side. FitScene measures the world bounds and picks one scale and three origins; RenderScene
 * places triangles, markers, names and the scale bar with that frame, so they line up. Both take
 * their panels from SceneLayout and must be given the same width and height. Vessel pointers are
 * dereferenced without a test, so none may be null. Markers and names come after the triangles of
 * both panels, because they are not depth-tested and have to lie on top.
 */
#include "sim/pictures/scene_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "sim/pictures/palette.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/scale_bar.h"
#include "sim/pictures/side_view.h"

namespace sim {
namespace {

constexpr Rgb kBackground = palette::kViewBackground;
constexpr Rgb kPanel{32, 37, 47};
using palette::kDim;
using palette::kText;
constexpr Rgb kMarker = palette::kHighlight;
using palette::kTextScale;
// From above, the viewer's side and a little ahead, so tops read lighter than flanks in both panels.
constexpr Vec3 kTowardsLight{0.6, 1, 0.35};

// Starts inverted, so the first finite point sets both ends and an untouched box reads as empty. A
// point with one non-finite component is skipped whole.
struct Bounds {
  Vec3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Add(Vec3 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    low = Vec3{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = Vec3{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  bool empty() const { return !(low.x <= high.x); }
};

// The picture: title band, top panel, side panel, scale bar band.
struct Layout {
  double margin, left, right, top_panel_top, top_panel_bottom, side_panel_top, side_panel_bottom, bar_y;
};

Layout SceneLayout(int width, int height) {
  Layout l;
  l.margin = std::max(12.0, 0.03 * std::min(width, height));
  const double band = Raster::TextHeight(kTextScale) + 2 * l.margin;
  l.left = l.margin;
  l.right = width - l.margin;
  // Height left for the two panels after both bands and the gap between them; at least 2, so each
  // panel stays a pixel high in tiny pictures.
  const double room = std::max(2.0, height - 2 * band - l.margin);
  l.top_panel_top = band;
  l.top_panel_bottom = band + room / 2;
  l.side_panel_top = l.top_panel_bottom + l.margin;
  l.side_panel_bottom = l.side_panel_top + room / 2;
  l.bar_y = height - band / 2;
  return l;
}

Bounds WorldBounds(const std::vector<const Vessel*>& vessels) {
  Bounds b;
  for (const Vessel* vessel : vessels) {
    vessel->ForEachPosedTriangle([&](Vec3 a, Vec3 p, Vec3 c, const MeshGroup&) {
      b.Add(ToWorld(*vessel, a));
      b.Add(ToWorld(*vessel, p));
      b.Add(ToWorld(*vessel, c));
    });
  }
  return b;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

SceneFrame FitScene(const std::vector<const Vessel*>& vessels, int width, int height) {
  SceneFrame frame;
  const Layout l = SceneLayout(width, height);
  const Bounds b = WorldBounds(vessels);
  const double top_mid = (l.top_panel_top + l.top_panel_bottom) / 2;
  const double side_mid = (l.side_panel_top + l.side_panel_bottom) / 2;
  const double room_x = std::max(1.0, l.right - l.left - 2 * l.margin);
  const double room_y = std::max(1.0, l.top_panel_bottom - l.top_panel_top - 2 * l.margin);
  if (b.empty()) {
    frame.z_origin = width / 2.0;
    frame.top_x_origin = top_mid;
    frame.side_y_origin = side_mid;
    return frame;
  }
  frame.empty = false;
  const double dz = b.high.z - b.low.z, dx = b.high.x - b.low.x, dy = b.high.y - b.low.y;
  // The tightest axis wins, and a flat one sets no limit. With room 600 by 200 and extents dz 20,
  // dx 10, dy 4 the candidates are 30, 20 and 50, so the scale is 20 pixels a metre.
  double scale = std::min(
      {dz > 0 ? room_x / dz : HUGE_VAL, dx > 0 ? room_y / dx : HUGE_VAL, dy > 0 ? room_y / dy : HUGE_VAL});
  // With no extent along any axis the minimum above is infinite.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  frame.scale = scale;
  // Puts the middle of the bounds at the panel's centre. Only the y origin adds its term, as
  // picture y runs down while world y runs up.
  frame.z_origin = (l.left + l.right) / 2 - scale * (b.low.z + b.high.z) / 2;
  frame.top_x_origin = top_mid - scale * (b.low.x + b.high.x) / 2;
  frame.side_y_origin = side_mid + scale * (b.low.y + b.high.y) / 2;
  return frame;
}

std::unique_ptr<Surface> RenderScene(const std::vector<const Vessel*>& vessels, int width, int height) {
  if (width < 1 || height < 1 || width > kMaxViewSide || height > kMaxViewSide) return nullptr;
  auto surface = std::make_unique<Surface>(width, height);
  Raster raster(surface.get());
  raster.Fill(kBackground);
  const Layout l = SceneLayout(width, height);
  const SceneFrame frame = FitScene(vessels, width, height);
  const double text_h = Raster::TextHeight(kTextScale);
  raster.FillRect(l.left, l.top_panel_top, l.right, l.top_panel_bottom, kPanel);
  raster.FillRect(l.left, l.side_panel_top, l.right, l.side_panel_bottom, kPanel);
  const std::string title = "SCENE  " + std::to_string(vessels.size()) + " VESSEL" + (vessels.size() == 1 ? "" : "S");
  raster.Text(l.margin, l.margin, title, kTextScale, kText);
  raster.Text(l.left + 6, l.top_panel_top + 6, "TOP  +Z RIGHT  +X DOWN", kTextScale, kDim);
  raster.Text(l.left + 6, l.side_panel_top + 6, "SIDE  +Z RIGHT  +Y UP", kTextScale, kDim);
  // With nothing to fit, the scale is only a default, so markers, names and the scale bar are left
  // out too.
  if (frame.empty) {
    const std::string text = "NO MESH";
    raster.Text((width - Raster::TextWidth(text, 3)) / 2, (height - Raster::TextHeight(3)) / 2, text, 3, kDim);
    return surface;
  }

  // Each panel has its own depths; the top panel is drawn and its depths cleared before the side.
  for (int panel = 0; panel < 2; ++panel) {
    raster.ClearDepth();
    for (const Vessel* vessel : vessels) {
      vessel->ForEachPosedTriangle([&](Vec3 a, Vec3 b, Vec3 c, const MeshGroup& group) {
        const Vec3 wa = ToWorld(*vessel, a), wb = ToWorld(*vessel, b), wc = ToWorld(*vessel, c);
        Vec3 normal = Cross(wb - wa, wc - wa);
        // Both sides lit alike (meshes need not be closed): the side facing the viewer counts.
        if ((panel == 0 ? normal.y : normal.x) < 0) normal = -normal;
        const Rgb colour = Shade(Rgb{group.color[0], group.color[1], group.color[2]}, normal, kTowardsLight);
        auto at = [&](Vec3 p) {
          // Smaller depth is nearer, so height is negated for the view from above and x for the
          // view from +x.
          return panel == 0 ? Vec3{frame.PictureX(p), frame.TopPictureY(p), -p.y}
                            : Vec3{frame.PictureX(p), frame.SidePictureY(p), -p.x};
        };
        raster.FillTriangle(at(wa), at(wb), at(wc), colour);
      });
    }
  }
  // Names above each vessel's position, in both panels.
  for (const Vessel* vessel : vessels) {
    const Vec3 p = vessel->state().pos;
    const std::string name = Upper(vessel->name());
    const double x = frame.PictureX(p), w = Raster::TextWidth(name, kTextScale);
    for (double y : {frame.TopPictureY(p), frame.SidePictureY(p)}) {
      raster.FillCircle(x, y, 3, kMarker);
      // Centred over the marker, the text's lower edge 8 pixels above the vessel's position.
      raster.Text(x - w / 2, y - text_h - 8, name, kTextScale, kText);
    }
  }
  const double bar = ScaleBarLength(frame.scale, 0.25 * width);
  DrawScaleBar(raster, l.margin, l.bar_y, bar, frame.scale, kText);
  return surface;
}

}  // namespace sim
