/*
 * Draws one vessel in its own frame, seen from +x with +z to the right, over a metre grid.
 * FitSideView takes scale and origins from Envelope, which covers the full travel of translated
 * groups instead of their current place, so moving them does not rescale the picture.
 * RenderSideView then paints in layers: background, title, grid, depth-tested triangles, scale bar
 * and heading. An empty envelope ends it after the title, with a notice in place of the rest.
 */
#include "sim/pictures/side_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "sim/pictures/palette.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/scale_bar.h"

namespace sim {

namespace {

constexpr Rgb kBackground = palette::kViewBackground;
constexpr Rgb kGrid{38, 44, 56};
using palette::kDim;
using palette::kText;
using palette::kTextScale;
// From the viewer's side, above and a little ahead, so tops and noses read lighter than flanks.
constexpr Vec3 kTowardsLight{1, 0.8, 0.35};

// Starts inverted, so min and max take the first vertex as it is; until then empty() is true.
struct Box {
  double y0 = std::numeric_limits<double>::infinity(), y1 = -std::numeric_limits<double>::infinity();
  double z0 = std::numeric_limits<double>::infinity(), z1 = -std::numeric_limits<double>::infinity();
  bool empty() const { return !(y0 <= y1 && z0 <= z1); }
};

// The range of displacements the vessel's translations can give a group: each component moves it by
// a fraction 0..1 of its shift, whatever the animation state.
void ShiftRange(const Vessel& vessel, unsigned mesh_index, unsigned group_index, Vec3* low, Vec3* high) {
  *low = *high = vessel.meshes[mesh_index].offset;
  // Shifts add up across components: +2 and -1 along y on one group widen its range to offset - 1
  // up to offset + 2. Only TRANSLATE transforms count, and a group listed twice in grp is counted
  // twice.
  for (const Animation& anim : vessel.animations) {
    for (const auto& component : anim.components) {
      const MGROUP_TRANSFORM* t = component->transform;
      if (!t || t->mesh != mesh_index || !t->grp || t->Type() != MGROUP_TRANSFORM::TRANSLATE) continue;
      const Vec3 s = ToVec(static_cast<const MGROUP_TRANSLATE*>(t)->shift);
      for (UINT i = 0; i < t->ngrp; ++i) {
        if (t->grp[i] != group_index) continue;
        *low += Vec3{std::min(s.x, 0.0), std::min(s.y, 0.0), std::min(s.z, 0.0)};
        *high += Vec3{std::max(s.x, 0.0), std::max(s.y, 0.0), std::max(s.z, 0.0)};
      }
    }
  }
}

Box Envelope(const Vessel& vessel) {
  Box box;
  for (unsigned m = 0; m < vessel.meshes.size(); ++m) {
    const Mesh* mesh = vessel.meshes[m].mesh;
    if (!mesh) continue;
    for (unsigned g = 0; g < mesh->groups.size(); ++g) {
      const MeshGroup& group = mesh->groups[g];
      if (group.vertices.empty()) continue;
      Vec3 low, high;
      ShiftRange(vessel, m, g, &low, &high);
      for (const MeshVertex& v : group.vertices) {
        // x is not tested, as it has no part in the box.
        if (!std::isfinite(v.pos.y) || !std::isfinite(v.pos.z)) continue;
        box.y0 = std::min(box.y0, v.pos.y + low.y);
        box.y1 = std::max(box.y1, v.pos.y + high.y);
        box.z0 = std::min(box.z0, v.pos.z + low.z);
        box.z1 = std::max(box.z1, v.pos.z + high.z);
      }
    }
  }
  return box;
}

struct Layout {
  double margin, left, top, right, bottom;  // the area the vessel is fitted into
};

Layout PictureLayout(int width, int height) {
  Layout l;
  // A 640 by 480 picture gets a margin of 24; below 240 on the shorter side the minimum of 12
  // holds.
  l.margin = std::max(12.0, 0.05 * std::min(width, height));
  const double band = Raster::TextHeight(kTextScale) + l.margin;  // title above, scale bar below
  l.left = l.margin;
  l.right = width - l.margin;
  l.top = band;
  l.bottom = height - band;
  return l;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void DrawGrid(Raster& raster, const SideViewFrame& frame, int width, int height) {
  if (frame.scale < 8) return;  // a metre grid denser than this is noise
  // Finds z at the picture's left and right sides and rounds inwards to whole metres: origin 100,
  // scale 20 and width 400 give lines from -5 to 15.
  const double z_first = std::ceil(-frame.z_origin / frame.scale);
  const double z_last = std::floor((width - frame.z_origin) / frame.scale);
  for (double z = z_first; z <= z_last; ++z) {
    raster.Line(frame.PictureX(z), 0, frame.PictureX(z), height, 1, kGrid);
  }
  // Picture y runs down, so the bottom side holds the lowest y and height enters the first line,
  // not the last.
  const double y_first = std::ceil((frame.y_origin - height) / frame.scale);
  const double y_last = std::floor(frame.y_origin / frame.scale);
  for (double y = y_first; y <= y_last; ++y) {
    raster.Line(0, frame.PictureY(y), width, frame.PictureY(y), 1, kGrid);
  }
}

}  // namespace

SideViewFrame FitSideView(const Vessel& vessel, int width, int height) {
  SideViewFrame frame;
  const Box box = Envelope(vessel);
  const Layout l = PictureLayout(width, height);
  const double cx = (l.left + l.right) / 2, cy = (l.top + l.bottom) / 2;
  if (box.empty()) {
    frame.z_origin = cx;
    frame.y_origin = cy;
    return frame;
  }
  frame.empty = false;
  const double dz = box.z1 - box.z0, dy = box.y1 - box.y0;
  const double room_x = std::max(1.0, l.right - l.left), room_y = std::max(1.0, l.bottom - l.top);
  // The tighter direction wins, and a zero extent sets no limit. Extents of 20 by 5 metres in 600
  // by 400 pixels give 30 and 80, so 30 is used.
  double scale = std::min(dz > 0 ? room_x / dz : HUGE_VAL, dy > 0 ? room_y / dy : HUGE_VAL);
  // A flat or single-point mesh: any scale shows it; keep one that leaves it visible.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  frame.scale = scale;
  frame.z_origin = cx - scale * (box.z0 + box.z1) / 2;
  // Adds where z_origin subtracts, because y is drawn upwards against the picture's downward rows.
  frame.y_origin = cy + scale * (box.y0 + box.y1) / 2;
  return frame;
}

std::unique_ptr<Surface> RenderSideView(const Vessel& vessel, int width, int height) {
  if (width < 1 || height < 1 || width > kMaxViewSide || height > kMaxViewSide) return nullptr;
  auto surface = std::make_unique<Surface>(width, height);
  Raster raster(surface.get());
  raster.Fill(kBackground);
  const SideViewFrame frame = FitSideView(vessel, width, height);
  const Layout l = PictureLayout(width, height);
  const double text_h = Raster::TextHeight(kTextScale);

  std::string title = Upper(vessel.name());
  // The class name is added only when it says more than the vessel's name.
  if (!vessel.class_name().empty() && vessel.class_name() != vessel.name()) {
    title += "  (" + Upper(vessel.class_name()) + ")";
  }
  raster.Text(l.margin, (l.top - text_h) / 2, title, kTextScale, kText);

  if (frame.empty) {
    const std::string text = "NO MESH";
    raster.Text((width - Raster::TextWidth(text, 3)) / 2, (height - Raster::TextHeight(3)) / 2, text, 3, kDim);
    return surface;
  }

  // Has to come before the mesh: lines are not depth-tested and would paint over it.
  DrawGrid(raster, frame, width, height);
  vessel.ForEachPosedTriangle([&](Vec3 a, Vec3 b, Vec3 c, const MeshGroup& group) {
    Vec3 normal = Cross(b - a, c - a);
    if (normal.x < 0) normal = -normal;  // both sides lit alike: meshes need not be closed
    const Rgb colour = Shade(Rgb{group.color[0], group.color[1], group.color[2]}, normal, kTowardsLight);
    // The viewer is on the +x side, so a larger x has to give a smaller depth.
    auto at = [&frame](Vec3 p) { return Vec3{frame.PictureX(p.z), frame.PictureY(p.y), -p.x}; };
    raster.FillTriangle(at(a), at(b), at(c), colour);
  });

  // Scale bar and heading, bottom left and right.
  const double bar = ScaleBarLength(frame.scale, 0.25 * width);
  const double bar_y = l.bottom + (height - l.bottom) / 2;
  DrawScaleBar(raster, l.margin, bar_y, bar, frame.scale, kText);
  const std::string heading = "FWD >";
  // Text starts at its left edge, so the width is subtracted to end the heading at the right
  // margin.
  raster.Text(width - l.margin - Raster::TextWidth(heading, kTextScale), bar_y - text_h / 2, heading, kTextScale, kDim);
  return surface;
}

}  // namespace sim
