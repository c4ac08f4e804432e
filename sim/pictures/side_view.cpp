/*
 * Fits a vessel into a side-on picture and paints it with a depth test, split into a fixed plate
 * and the groups that animations move. FitSideView measures the mesh vertices over the full reach
 * of the translations and derives one scale for both axes. SideViewPlate::Make draws the title,
 * the grid and the unmoved triangles, keeping a depth and a draw order for each pixel. Pose then
 * reads the current shifts from the vessel, and Paint copies the plate and draws the moving
 * triangles, the scale bar and the heading over it. Pose needs a vessel that Fits accepts, because
 * it looks up groups by the indices Make stored.
 */
#include "sim/pictures/side_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Starts inside out, so the first vertex sets both ends of each range. A single point gives y0 ==
// y1 and counts as filled; only a box that took no vertex is empty.
struct Box {
  double y0 = std::numeric_limits<double>::infinity(), y1 = -std::numeric_limits<double>::infinity();
  double z0 = std::numeric_limits<double>::infinity(), z1 = -std::numeric_limits<double>::infinity();
  bool empty() const { return !(y0 <= y1 && z0 <= z1); }
};

// The range of displacements the vessel's translations can give a group: each component moves it by
// a fraction 0..1 of its shift, whatever the animation state.
void ShiftRange(const Vessel& vessel, unsigned mesh_index, unsigned group_index, Vec3* low, Vec3* high) {
  *low = *high = vessel.meshes[mesh_index].offset;
  for (const Animation& anim : vessel.animations) {
    for (const auto& component : anim.components) {
      const MGROUP_TRANSFORM* t = component->transform;
      // Only translations widen the range. The group list may be null, so it is tested before the
      // loop below reads it.
      if (!t || t->mesh != mesh_index || !t->grp || t->Type() != MGROUP_TRANSFORM::TRANSLATE) continue;
      const Vec3 s = ToVec(static_cast<const MGROUP_TRANSLATE*>(t)->shift);
      // Negative and positive parts are summed apart, since the components can be at different
      // fractions at one time. Shifts of -2 and +0.5 in y give a range from offset - 2 to offset +
      // 0.5. There is no early exit, so a group listed twice widens the range twice.
      for (UINT i = 0; i < t->ngrp; ++i) {
        if (t->grp[i] != group_index) continue;
        *low += Vec3{std::min(s.x, 0.0), std::min(s.y, 0.0), std::min(s.z, 0.0)};
        *high += Vec3{std::max(s.x, 0.0), std::max(s.y, 0.0), std::max(s.z, 0.0)};
      }
    }
  }
}

// Joins the reach of every vertex in y and z, the two axes the picture shows. Each vertex is
// widened by its group's lowest and highest displacement, so the result does not depend on the
// current animation state.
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
        // One infinite coordinate would make the extent infinite and drive the fitted scale to
        // zero. x is not tested because it plays no part in the fit.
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

// The margin is a twentieth of the shorter side but at least 12 pixels: 800 by 600 gives 30, 100
// by 100 gives 12 instead of 5. In a very small picture right can fall left of left, and bottom
// above top, so users of the layout must allow for negative room. Make and Paint both call this,
// which keeps title and scale bar in the bands the fit left free.
Layout PictureLayout(int width, int height) {
  Layout l;
  l.margin = std::max(12.0, 0.05 * std::min(width, height));
  const double band = Raster::TextHeight(kTextScale) + l.margin;  // title above, scale bar below
  l.left = l.margin;
  l.right = width - l.margin;
  l.top = band;
  l.bottom = height - band;
  return l;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  // Each byte is converted on its own.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void DrawGrid(Raster& raster, const SideViewFrame& frame, int width, int height) {
  if (frame.scale < 8) return;  // a metre grid denser than this is noise
  // The first and last whole metre inside the picture, found by inverting PictureX. With scale 10,
  // z_origin 300 and width 800 the lines run from z = -30 to z = 50.
  const double z_first = std::ceil(-frame.z_origin / frame.scale);
  const double z_last = std::floor((width - frame.z_origin) / frame.scale);
  for (double z = z_first; z <= z_last; ++z) {
    raster.Line(frame.PictureX(z), 0, frame.PictureX(z), height, 1, kGrid);
  }
  // Picture y grows downwards, so the bottom edge gives the lowest metre and the top edge the
  // highest.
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
  // With nothing to fit, the origin goes to the middle and scale keeps its default of 1. The
  // frame's empty flag stays true, and Make and Paint test it.
  if (box.empty()) {
    frame.z_origin = cx;
    frame.y_origin = cy;
    return frame;
  }
  frame.empty = false;
  const double dz = box.z1 - box.z0, dy = box.y1 - box.y0;
  // At least one pixel of room, so that a picture smaller than its margins still gives a positive
  // scale.
  const double room_x = std::max(1.0, l.right - l.left), room_y = std::max(1.0, l.bottom - l.top);
  // The tighter axis decides. An axis without extent sets no limit; when both have none the result
  // is infinite and is replaced below.
  double scale = std::min(dz > 0 ? room_x / dz : HUGE_VAL, dy > 0 ? room_y / dy : HUGE_VAL);
  // A flat or single-point mesh: any scale shows it; keep one that leaves it visible.
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  frame.scale = scale;
  // Puts the middle of the box at the middle of the area. With scale 10, cx 400 and z from -10 to
  // 30, z_origin is 400 - 10 * 20 / 2 = 300, so the ends land at 200 and 600. The sign is opposite
  // for y because picture y runs downwards.
  frame.z_origin = cx - scale * (box.z0 + box.z1) / 2;
  frame.y_origin = cy + scale * (box.y0 + box.y1) / 2;
  return frame;
}

std::unique_ptr<Surface> RenderSideView(const Vessel& vessel, int width, int height) {
  // Make checks the size, so a null plate ends the call before a surface of that size is
  // allocated.
  const std::unique_ptr<SideViewPlate> plate = SideViewPlate::Make(vessel, width, height);
  if (!plate) return nullptr;
  auto surface = std::make_unique<Surface>(width, height);
  std::vector<double> depths;
  plate->Paint(plate->Pose(vessel), surface->pixels(), &depths);
  return surface;
}

namespace {

// A group some animation component names: its pose may change.
bool Moves(const Vessel& vessel, unsigned mesh_index, unsigned group_index) {
  for (const Animation& anim : vessel.animations) {
    for (const auto& component : anim.components) {
      const MGROUP_TRANSFORM* t = component->transform;
      // Any kind of transform counts here, while ShiftRange looks at translations only.
      if (!t || t->mesh != mesh_index || !t->grp) continue;
      for (UINT i = 0; i < t->ngrp; ++i) {
        if (t->grp[i] == group_index) return true;
      }
    }
  }
  return false;
}

// Appends the raw bytes of the value as they lie in memory. The result can be compared within one
// run of the program but is no format to store.
template <typename T>
void Append(std::string* out, const T& value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A triangle's colour and corners in the picture, from its posed corners.
Rgb TriangleColour(Vec3 a, Vec3 b, Vec3 c, Rgb base) {
  // The viewer is on the +x side, so a normal with negative x points away and is turned round
  // before shading.
  Vec3 normal = Cross(b - a, c - a);
  if (normal.x < 0) normal = -normal;  // both sides lit alike: meshes need not be closed
  return Shade(base, normal, kTowardsLight);
}

// The third component is the depth, smaller being nearer. The viewer is at +x, so a point at x = 3
// gets depth -3 and beats one at x = 1 with depth -1.
Vec3 ToPicture(const SideViewFrame& frame, Vec3 p) { return Vec3{frame.PictureX(p.z), frame.PictureY(p.y), -p.x}; }

// Writes blue, green, red and an opaque alpha. The index counts pixels, not bytes.
void PutPixel(std::uint8_t* pixels, std::size_t i, Rgb colour) {
  std::uint8_t* p = pixels + i * 4;
  p[0] = colour.b;
  p[1] = colour.g;
  p[2] = colour.r;
  p[3] = 255;
}

}  // namespace

// Builds a byte string from what the plate depends on, for Fits to compare. Meshes and transforms
// enter by address, so a mesh changed in place keeps its signature. The current animation state is
// left out, which lets one plate serve many poses. The transforms are read through their pointers
// and must still exist.
std::string SideViewPlate::Signature(const Vessel& vessel) {
  std::string out = vessel.name();
  // The zero byte keeps the names apart: "AB" with "C" and "A" with "BC" would otherwise give the
  // same bytes.
  out += '\0';
  out += vessel.class_name();
  out += '\0';
  for (const VesselMesh& m : vessel.meshes) {
    Append(&out, reinterpret_cast<std::uintptr_t>(m.mesh));
    Append(&out, m.offset);
  }
  out += '\0';
  for (const Animation& anim : vessel.animations) {
    for (const auto& component : anim.components) {
      const MGROUP_TRANSFORM* t = component->transform;
      Append(&out, reinterpret_cast<std::uintptr_t>(t));
      if (!t) continue;
      Append(&out, t->mesh);
      Append(&out, t->Type());
      if (t->Type() == MGROUP_TRANSFORM::TRANSLATE) Append(&out, static_cast<const MGROUP_TRANSLATE*>(t)->shift);
      // The count goes in before the group list, and also when the list is null.
      Append(&out, t->ngrp);
      if (t->grp) out.append(reinterpret_cast<const char*>(t->grp), sizeof(UINT) * t->ngrp);
    }
    // Marks the end of an animation, so that components divided differently among the animations
    // show up.
    out += '\1';
  }
  return out;
}

// Draws what stays still and stores what moves. Both kinds of triangle take their numbers from one
// counter, which later lets Paint settle equal depths as a single pass would.
std::unique_ptr<SideViewPlate> SideViewPlate::Make(const Vessel& vessel, int width, int height) {
  // The limit also bounds the buffers: 8192 by 8192 pixels of four bytes are 268,435,456 bytes.
  if (width < 1 || height < 1 || width > kMaxViewSide || height > kMaxViewSide) return nullptr;
  std::unique_ptr<SideViewPlate> plate(new SideViewPlate);
  plate->width_ = width;
  plate->height_ = height;
  plate->signature_ = Signature(vessel);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // Sized before the raster takes the pointer; a later resize could leave the raster writing to
  // freed memory.
  plate->pixels_.resize(count * 4);
  Raster raster(plate->pixels_.data(), width, height);
  raster.Fill(kBackground);
  const SideViewFrame frame = plate->frame_ = FitSideView(vessel, width, height);
  const Layout l = PictureLayout(width, height);
  const double text_h = Raster::TextHeight(kTextScale);

  std::string title = Upper(vessel.name());
  if (!vessel.class_name().empty() && vessel.class_name() != vessel.name()) {
    title += "  (" + Upper(vessel.class_name()) + ")";
  }
  raster.Text(l.margin, (l.top - text_h) / 2, title, kTextScale, kText);

  // The depth and place buffers and the moving list stay empty on this path. Paint must return
  // before it reads them.
  if (frame.empty) {
    const std::string text = "NO MESH";
    raster.Text((width - Raster::TextWidth(text, 3)) / 2, (height - Raster::TextHeight(3)) / 2, text, 3, kDim);
    return plate;
  }

  // The grid leaves no depth behind, so any triangle drawn later covers it.
  DrawGrid(raster, frame, width, height);
  plate->depths_.assign(count, std::numeric_limits<double>::infinity());
  plate->places_.assign(count, 0);
  // Every triangle in the order RenderSideView would draw them, those that stay drawn now.
  std::uint32_t place = 0;
  for (unsigned m = 0; m < vessel.meshes.size(); ++m) {
    const Mesh* mesh = vessel.meshes[m].mesh;
    if (!mesh) continue;
    for (unsigned g = 0; g < mesh->groups.size(); ++g) {
      const MeshGroup& group = mesh->groups[g];
      const Rgb base{group.color[0], group.color[1], group.color[2]};
      const std::size_t n = group.vertices.size();
      MovingGroup* moving = nullptr;
      std::vector<MeshVertex> posed;
      if (Moves(vessel, m, g)) {
        plate->moving_.push_back(MovingGroup{m, g, base, {}, {}});
        // Points into the vector and holds only until the next push_back. It is set anew for each
        // group and must not be kept across groups.
        moving = &plate->moving_.back();
        for (const MeshVertex& v : group.vertices) moving->points.push_back(v.pos);
      } else {
        posed = vessel.PosedGroup(m, g);
      }
      // Steps over whole triples; with 8 indices the triangles start at 0 and 3 and the last two
      // indices are ignored.
      for (std::size_t t = 0; t + 2 < group.triangles.size(); t += 3) {
        const unsigned i = group.triangles[t], j = group.triangles[t + 1], k = group.triangles[t + 2];
        if (i >= n || j >= n || k >= n) continue;
        // Counted after the index check, so a skipped triangle takes no number. Numbers start at
        // 1, which leaves 0 for pixels without a triangle.
        ++place;
        if (moving) {
          moving->triangles.push_back(MovingGroup::Triangle{{i, j, k}, place});
          continue;
        }
        const Vec3 a = posed[i].pos, b = posed[j].pos, c = posed[k].pos;
        const Rgb colour = TriangleColour(a, b, c, base);
        double* depths = plate->depths_.data();
        std::uint32_t* places = plate->places_.data();
        std::uint8_t* pixels = plate->pixels_.data();
        raster.ForEachCovered(ToPicture(frame, a), ToPicture(frame, b), ToPicture(frame, c),
                              [&](int x, int y, double z) {
                                const std::size_t p = static_cast<std::size_t>(y) * width + x;
                                // A strict comparison: at equal depth the earlier triangle keeps
                                // the pixel. Paint's tie rule depends on this.
                                if (!(z < depths[p])) return;
                                depths[p] = z;
                                places[p] = place;
                                PutPixel(pixels, p, colour);
                              });
      }
    }
  }
  return plate;
}

// Builds the whole signature again on each call and compares it byte for byte.
bool SideViewPlate::Fits(const Vessel& vessel) const { return Signature(vessel) == signature_; }

// The shifts line up with moving_ by index, and Paint pairs them that way. The mesh index is not
// checked against the vessel, so call this only for a vessel that Fits accepts.
SideViewPose SideViewPlate::Pose(const Vessel& vessel) const {
  SideViewPose pose;
  pose.shifts.reserve(moving_.size());
  // As Vessel::PosedGroup poses a group.
  for (const MovingGroup& g : moving_)
    pose.shifts.push_back(vessel.GroupShift(g.mesh, g.group) + vessel.meshes[g.mesh].offset);
  return pose;
}

// The plate is only read, so paintings can share it as long as each has its own pixels and depths.
// pixels must hold width * height * 4 bytes.
void SideViewPlate::Paint(const SideViewPose& pose, std::uint8_t* pixels, std::vector<double>* depths) const {
  std::memcpy(pixels, pixels_.data(), pixels_.size());
  // The copied plate already says there is no mesh; no scale bar or heading is added.
  if (frame_.empty) return;
  Raster raster(pixels, width_, height_);
  const std::size_t width = width_;

  // The moving triangles' own depths, for the rows they can reach.
  double top = HUGE_VAL, bottom = -HUGE_VAL;
  for (std::size_t g = 0; g < moving_.size() && g < pose.shifts.size(); ++g) {
    for (const Vec3& p : moving_[g].points) {
      const double y = frame_.PictureY((p + pose.shifts[g]).y);
      if (!std::isfinite(y)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  int first_row = 0, last_row = 0;
  if (top <= bottom) {
    // One row is spare above and at least one below. For top 120.4 and bottom 200.2 the rows are
    // 119 up to but not including 203. Clamping before the cast keeps a far-off corner from
    // overflowing int.
    first_row = static_cast<int>(std::clamp(std::floor(top) - 1, 0.0, static_cast<double>(height_)));
    last_row = static_cast<int>(std::clamp(std::ceil(bottom) + 2, 0.0, static_cast<double>(height_)));
  }
  // assign reuses the caller's storage when it is large enough. With no moving points both rows
  // are 0 and the buffer is empty.
  depths->assign(static_cast<std::size_t>(last_row - first_row) * width, std::numeric_limits<double>::infinity());
  double* own = depths->data();
  const double* plate_depths = depths_.data();
  const std::uint32_t* places = places_.data();

  for (std::size_t g = 0; g < moving_.size() && g < pose.shifts.size(); ++g) {
    const MovingGroup& group = moving_[g];
    const Vec3 shift = pose.shifts[g];
    for (const MovingGroup::Triangle& t : group.triangles) {
      const Vec3 a = group.points[t.corner[0]] + shift, b = group.points[t.corner[1]] + shift,
                 c = group.points[t.corner[2]] + shift;
      const Rgb colour = TriangleColour(a, b, c, group.colour);
      const std::uint32_t place = t.place;
      raster.ForEachCovered(ToPicture(frame_, a), ToPicture(frame_, b), ToPicture(frame_, c),
                            [&](int x, int y, double z) {
                              if (y < first_row || y >= last_row) return;  // cannot happen: the rows hold every corner
                              const std::size_t p = static_cast<std::size_t>(y) * width + x;
                              // Beaten by the plate's triangle unless nearer, or as near and earlier in the order.
                              const double held = plate_depths[p];
                              // If the plate holds depth -2 from triangle 7, a moving triangle at
                              // -2 wins with place 3 and loses with place 9.
                              if (!(z < held || (z == held && place < places[p]))) return;
                              double& nearest = own[static_cast<std::size_t>(y - first_row) * width + x];
                              // Moving triangles compete among themselves here. They come in
                              // rising place order, so the strict test again favours the earlier
                              // one.
                              if (!(z < nearest)) return;
                              nearest = z;
                              PutPixel(pixels, p, colour);
                            });
    }
  }

  // Scale bar and heading, bottom left and right, over everything.
  const Layout l = PictureLayout(width_, height_);
  const double text_h = Raster::TextHeight(kTextScale);
  // At most a quarter of the picture's width, so 200 pixels in a picture 800 wide.
  const double bar = ScaleBarLength(frame_.scale, 0.25 * width_);
  const double bar_y = l.bottom + (height_ - l.bottom) / 2;
  DrawScaleBar(raster, l.margin, bar_y, bar, frame_.scale, kText);
  const std::string heading = "FWD >";
  raster.Text(width_ - l.margin - Raster::TextWidth(heading, kTextScale), bar_y - text_h / 2, heading, kTextScale,
              kDim);
}

}  // namespace sim
