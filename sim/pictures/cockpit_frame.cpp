#include "sim/pictures/cockpit_frame.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "sim/pictures/camera_clip.h"
#include "sim/pictures/mfd_page.h"
#include "sim/pictures/palette.h"
#include "sim/pictures/side_view.h"

namespace sim {

// Texture coordinates found for one triangle's pixels, for its neighbours to reuse: a pixel asks for
// the coordinates at its centre and one pixel right and one down, which are the centres of the pixel
// after it and of the one below it (the same numbers in, so the same numbers out). Rows come top
// first and a row's pixels left to right, so the right one is asked next and the one below a row later.
struct CoordinateCache {
  struct At {
    std::uint64_t triangle = 0;  // 0: nothing kept
    int x = 0, y = 0;            // the pixel whose centre they are at
    bool ok = false;
    double u = 0, v = 0;
  };
  std::uint64_t triangle = 0;  // the one being drawn: entries of another are stale
  At right;
  std::vector<At> below;  // by column: the centre of the pixel in the row below
  void Start(int width) {
    ++triangle;
    if (below.size() < static_cast<std::size_t>(width) + 1) below.resize(static_cast<std::size_t>(width) + 1);
  }
  const At* Find(int x, int y) const {
    if (right.triangle == triangle && right.x == x && right.y == y) return &right;
    if (x >= 0 && static_cast<std::size_t>(x) < below.size()) {
      const At& b = below[static_cast<std::size_t>(x)];
      if (b.triangle == triangle && b.y == y) return &b;
    }
    return nullptr;
  }
};

namespace {

constexpr Rgb kBackground = palette::kCockpitBackground;
using palette::kText;
using palette::kTextScale;

// What a mesh group is covered with in this picture.
struct Cover {
  const PixelImage* surface = nullptr;  // null: the group's flat colour
  bool glows = false;                   // a screen: its own light, not shaded
  bool see_through_black = false;       // the HUD glass: only what is drawn on it shows
};

Rgb Texel(const PixelImage& s, double u, double v) {
  const int x = std::clamp(static_cast<int>(std::floor(u * s.width())), 0, s.width() - 1);
  const int y = std::clamp(static_cast<int>(std::floor(v * s.height())), 0, s.height() - 1);
  const std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x) * 4;
  return Rgb{p[2], p[1], p[0]};
}

// The texels a picture pixel covers, averaged by area: where the view shrinks a texture, a one-texel
// stroke of a label still shows, as a fainter line, instead of dropping out between samples. (u, v) is
// the pixel's centre, (su, sv) the extent of its footprint in texels; at or below one texel the nearest
// texel is the answer, as magnified textures look.
Rgb AreaTexel(const PixelImage& s, double u, double v, double su, double sv) {
  constexpr double kMaxSpan = 16;  // an almost edge-on triangle: enough to blur, bounded in cost
  su = std::min(su, kMaxSpan);
  sv = std::min(sv, kMaxSpan);
  if (su <= 1 && sv <= 1) return Texel(s, u, v);
  su = std::max(su, 1.0);
  sv = std::max(sv, 1.0);
  const double cu = std::clamp(u, 0.0, 1.0) * s.width(), cv = std::clamp(v, 0.0, 1.0) * s.height();
  const double u0 = std::max(cu - su / 2, 0.0), u1 = std::min(cu + su / 2, static_cast<double>(s.width()));
  const double v0 = std::max(cv - sv / 2, 0.0), v1 = std::min(cv + sv / 2, static_cast<double>(s.height()));
  if (!(u0 < u1 && v0 < v1)) return Texel(s, u, v);
  double sum[3] = {0, 0, 0}, total = 0;
  for (int y = static_cast<int>(v0); y < v1; ++y) {
    const double wy = std::min(v1, y + 1.0) - std::max(v0, static_cast<double>(y));
    const std::uint8_t* row = s.pixels() + static_cast<std::size_t>(y) * s.width() * 4;
    for (int x = static_cast<int>(u0); x < u1; ++x) {
      const double w = wy * (std::min(u1, x + 1.0) - std::max(u0, static_cast<double>(x)));
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      sum[0] += w * p[2];
      sum[1] += w * p[1];
      sum[2] += w * p[0];
      total += w;
    }
  }
  auto channel = [&](double c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c / total), 0L, 255L)); };
  return Rgb{channel(sum[0]), channel(sum[1]), channel(sum[2])};
}

// Texture coordinates at a picture point: the ray through it meets the triangle's plane, and the
// point's barycentric weights there mix the corners' coordinates (so they are right in perspective).
class TriangleCoordinates {
 public:
  TriangleCoordinates(const CockpitCamera& camera, const Vec3 corners[3], const MeshVertex* vertices[3])
      : camera_(camera), a_(corners[0]), e1_(corners[1] - corners[0]), e2_(corners[2] - corners[0]) {
    normal_ = Cross(e1_, e2_);
    d11_ = Dot(e1_, e1_);
    d12_ = Dot(e1_, e2_);
    d22_ = Dot(e2_, e2_);
    det_ = d11_ * d22_ - d12_ * d12_;
    for (int i = 0; i < 3; ++i) {
      u_[i] = vertices[i]->u;
      v_[i] = vertices[i]->v;
    }
  }

  bool At(double x, double y, double* u, double* v) const {
    const Vec3 dir{(x - camera_.centre_u) / camera_.focal, -(y - camera_.centre_v) / camera_.focal, 1};
    const double along = Dot(normal_, dir);
    if (along == 0 || det_ == 0) return false;
    const Vec3 p = dir * (Dot(normal_, a_) / along) - a_;
    const double p1 = Dot(p, e1_), p2 = Dot(p, e2_);
    const double wb = (d22_ * p1 - d12_ * p2) / det_, wc = (d11_ * p2 - d12_ * p1) / det_;
    const double wa = 1 - wb - wc;
    *u = wa * u_[0] + wb * u_[1] + wc * u_[2];
    *v = wa * v_[0] + wb * v_[1] + wc * v_[2];
    return std::isfinite(*u) && std::isfinite(*v);
  }

 private:
  const CockpitCamera& camera_;
  Vec3 a_, e1_, e2_, normal_;
  double d11_, d12_, d22_, det_;
  double u_[3], v_[3];
};

// The coordinates at the centre of pixel (x, y), picture point (px, py): kept, or found and kept in slot.
bool CoordinatesAt(const TriangleCoordinates& coordinates, CoordinateCache* cache, CoordinateCache::At* slot, int x,
                   int y, double px, double py, double* u, double* v) {
  if (const CoordinateCache::At* kept = cache->Find(x, y)) {
    *u = kept->u;
    *v = kept->v;
    return kept->ok;
  }
  const bool ok = coordinates.At(px, py, u, v);
  if (slot) *slot = CoordinateCache::At{cache->triangle, x, y, ok, *u, *v};
  return ok;
}

// The raster holds the picture's rows from `top` on (a band of it): the triangles move up by `top` and
// the colour of a pixel is asked at its place in the whole picture. The edges are in fixed point and
// top is whole, so a band's pixels are the whole picture's, bit for bit (for corners within the
// raster's reach of 2^20 pixels, beyond which it cuts triangles off).
void DrawGroup(Raster& raster, const CockpitCamera& camera, const std::vector<MeshVertex>& posed,
               const MeshGroup& group, const Cover& cover, int top, CoordinateCache* cache) {
  const Rgb flat{group.color[0], group.color[1], group.color[2]};
  for (std::size_t t = 0; t + 2 < group.triangles.size(); t += 3) {
    const unsigned index[3] = {group.triangles[t], group.triangles[t + 1], group.triangles[t + 2]};
    if (index[0] >= posed.size() || index[1] >= posed.size() || index[2] >= posed.size()) continue;
    const MeshVertex* vertex[3] = {&posed[index[0]], &posed[index[1]], &posed[index[2]]};
    const Vec3 a = vertex[0]->pos, b = vertex[1]->pos, c = vertex[2]->pos;
    const Vec3 normal = Cross(b - a, c - a);  // out of the front face
    if (!(Dot(normal, camera.eye - a) > 0)) continue;
    // Lit from the eye, a little from above, as in the cockpit map.
    const Vec3 towards_light = Normalized(camera.eye - (a + b + c) * (1.0 / 3)) + camera.up * 0.3;
    const Vec3 corners[3] = {camera.ToCameraFrame(a), camera.ToCameraFrame(b), camera.ToCameraFrame(c)};
    const TriangleCoordinates coordinates(camera, corners, vertex);
    const double light = ShadeFactor(normal, towards_light);
    const Rgb shaded_flat = ShadeBy(flat, light);
    cache->Start(camera.width);
    // What the colour of a pixel needs, behind one pointer: a std::function holds that without
    // allocating, so a triangle costs no heap.
    const struct {
      const Cover& cover;
      const TriangleCoordinates& coordinates;
      Rgb shaded_flat;
      double light;
      int top;
      CoordinateCache* cache;
    } shading{cover, coordinates, shaded_flat, light, top, cache};
    const Raster::ColourAt colour_at = [s = &shading](double x, double band_y, Rgb* out) {
      const int column = static_cast<int>(x), row = static_cast<int>(band_y) + s->top;  // x, band_y: centres
      const double y = band_y + s->top;
      const Cover& cover = s->cover;
      const TriangleCoordinates& coordinates = s->coordinates;
      CoordinateCache* cache = s->cache;
      double u, v;
      if (!cover.surface || !CoordinatesAt(coordinates, cache, nullptr, column, row, x, y, &u, &v)) {
        *out = s->shaded_flat;
        return true;
      }
      // The footprint from the coordinates one pixel right and one down (the HUD glass keeps whole
      // texels: black there means nothing drawn, a mix of it would darken the scene behind).
      double ur, vr, ud, vd;
      const PixelImage& texture = *cover.surface;
      const bool footprint = !cover.see_through_black &&
                             CoordinatesAt(coordinates, cache, &cache->right, column + 1, row, x + 1, y, &ur, &vr) &&
                             CoordinatesAt(coordinates, cache, &cache->below[static_cast<std::size_t>(column)], column,
                                           row + 1, x, y + 1, &ud, &vd);
      const Rgb texel = footprint
                            ? AreaTexel(texture, u, v, std::max(std::abs(ur - u), std::abs(ud - u)) * texture.width(),
                                        std::max(std::abs(vr - v), std::abs(vd - v)) * texture.height())
                            : Texel(texture, u, v);
      if (cover.see_through_black && texel.r == 0 && texel.g == 0 && texel.b == 0) return false;
      *out = cover.glows ? texel : ShadeBy(texel, s->light);
      return true;
    };
    Vec3 clipped[4];
    const int n = ClipNear(corners, clipped);
    const Vec3 up{0, static_cast<double>(top), 0};
    for (int f = 1; f + 1 < n; ++f) {
      raster.FillTriangle(ToPicture(camera, clipped[0]) - up, ToPicture(camera, clipped[f]) - up,
                          ToPicture(camera, clipped[f + 1]) - up, colour_at);
    }
  }
}

}  // namespace

void PixelImage::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

void PixelImage::CopyFrom(const Surface& surface) {
  Resize(surface.width(), surface.height());
  if (!pixels_.empty()) std::memcpy(pixels_.data(), surface.pixels(), pixels_.size());
}

int CockpitFrame::Copy(const void* source, const Surface* surface) {
  for (std::size_t i = 0; i < image_count_; ++i) {
    if (sources_[i] == source) return static_cast<int>(i);
  }
  if (image_count_ == images_.size()) {
    images_.emplace_back();
    sources_.push_back(nullptr);
  }
  sources_[image_count_] = source;
  if (surface) images_[image_count_].CopyFrom(*surface);
  return static_cast<int>(image_count_++);
}

int CockpitFrame::MfdPage(const MfdSet& mfds, int mfd, const void* screen) {
  // Drawn here, once a frame for each screen that shows it, not copied.
  const int index = Copy(screen, nullptr);
  PixelImage& page = images_[static_cast<std::size_t>(index)];
  if (page.width() != kMfdPageSide) page.Resize(kMfdPageSide, kMfdPageSide);
  page_raster_.Retarget(page.pixels(), kMfdPageSide, kMfdPageSide);
  PaintMfdPage(mfds, mfd, &page_raster_);
  return index;
}

void CockpitFrame::Take(const Vessel& vessel, const Cockpit& cockpit, const CockpitScreens& screens,
                        const CockpitCamera& camera) {
  taken_ = true;
  camera_ = camera;
  groups_.clear();
  image_count_ = 0;
  for (unsigned m = 0; m < vessel.meshes.size(); ++m) {
    const Mesh* mesh = vessel.meshes[m].mesh;
    if (!mesh) continue;
    for (unsigned g = 0; g < mesh->groups.size(); ++g) {
      const MeshGroup& group = mesh->groups[g];
      Group out;
      out.group = &group;
      out.shift = vessel.GroupShift(m, g) + vessel.meshes[m].offset;
      if (group.texture > 0 && static_cast<std::size_t>(group.texture) <= mesh->textures.size()) {
        const Surface* texture = mesh->textures[static_cast<std::size_t>(group.texture) - 1].get();
        if (texture) out.image = Copy(texture, texture);
      }
      if (screens.mfds) {
        for (const auto& [mfd, screen] : cockpit.mfds()) {
          if (screen.nmesh == m && screen.ngroup == g) {
            out.image = MfdPage(*screens.mfds, mfd, &screen);
            out.glows = true;
            out.see_through_black = false;
          }
        }
      }
      if (screens.hud && cockpit.hud_count() > 0 && cockpit.hud().nmesh == m && cockpit.hud().ngroup == g) {
        out.image = Copy(screens.hud, screens.hud);
        out.glows = true;
        out.see_through_black = true;
      }
      groups_.push_back(out);
    }
  }
  title_.clear();
  for (char c : vessel.name()) title_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  title_ += "  COCKPIT";
}

bool CockpitPainter::Paint(const CockpitFrame& frame, std::uint8_t* pixels) {
  return Paint(frame, pixels, 0, frame.camera_.height);
}

CockpitPainter::CockpitPainter() : cache_(std::make_unique<CoordinateCache>()) {}
CockpitPainter::~CockpitPainter() = default;

bool CockpitPainter::Paint(const CockpitFrame& frame, std::uint8_t* band, int top, int rows) {
  const CockpitCamera& camera = frame.camera_;
  if (!frame.taken_ || camera.width < 1 || camera.height < 1 || camera.width > kMaxViewSide ||
      camera.height > kMaxViewSide || top < 0 || rows < 1 || top + rows > camera.height) {
    return false;
  }
  raster_.Retarget(band, camera.width, rows);
  raster_.Fill(kBackground);
  for (const CockpitFrame::Group& g : frame.groups_) {
    const std::vector<MeshVertex>& vertices = g.group->vertices;
    posed_.assign(vertices.begin(), vertices.end());
    for (MeshVertex& v : posed_) v.pos += g.shift;
    Cover cover;
    if (g.image >= 0) cover = Cover{&frame.images_[static_cast<std::size_t>(g.image)], g.glows, g.see_through_black};
    DrawGroup(raster_, camera, posed_, *g.group, cover, top, cache_.get());
  }
  raster_.Text(10, 10 - top, frame.title_, kTextScale, kText);
  return true;
}

}  // namespace sim
