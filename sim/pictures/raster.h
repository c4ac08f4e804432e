// A tiny software rasteriser for the host's own pictures (side views, cockpit maps): depth-tested
// flat triangles, smoothed lines, discs and rings, and a built-in 5x7 bitmap font. Every call clips to
// the picture, so no coordinate (huge, infinite or NaN) writes outside it.
//
// Picture coordinates: x right, y down, in pixels; pixel (i, j) covers [i, i+1) x [j, j+1), so its
// centre is (i + 0.5, j + 0.5).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/gdi/surface.h"
#include "sim/world/vec.h"

namespace sim {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The base colour lit by a light from `towards_light`: an ambient part plus a diffuse part for the
// face normal's cosine; a normal facing away from the light gets the ambient part only.
Rgb Shade(Rgb base, Vec3 normal, Vec3 towards_light);
// The two halves of Shade, for many colours lit alike: the factor each channel is scaled by, and the
// scaling (rounded as Shade rounds it).
double ShadeFactor(Vec3 normal, Vec3 towards_light);
Rgb ShadeBy(Rgb base, double factor);

class Raster {
 public:
  // Draws on the surface's pixels; the surface must outlive the raster.
  explicit Raster(Surface* surface);
  // Draws on packed rows of BGRA pixels, top row first (the layout of Surface::pixels()).
  Raster(std::uint8_t* pixels, int width, int height);

  // Draws on other pixels from now on, keeping the depth buffer's storage for a picture of the same
  // size (a raster kept from frame to frame allocates nothing).
  void Retarget(std::uint8_t* pixels, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints every pixel and forgets all depths.
  void Fill(Rgb colour);
  // Forgets all depths. They are set up afresh when the next depth-tested triangle needs them, so a
  // raster that only writes text and lines never touches them.
  void ClearDepth();

  // Fills the pixels whose centres lie inside the triangle or on its edges (either winding) where the
  // depth, taken as linear in picture space, is less than what the pixel holds; smaller is nearer.
  // Corners snap to 1/256 pixel; parts beyond 2^20 pixels from the origin are cut off.
  void FillTriangle(Vec3 a, Vec3 b, Vec3 c, Rgb colour);
  // The same coverage and depth test, each pixel's colour from `colour_at(x, y, &colour)` at its centre;
  // where it returns false the pixel is see-through: left as it is, its depth too.
  using ColourAt = std::function<bool(double x, double y, Rgb* colour)>;
  void FillTriangle(Vec3 a, Vec3 b, Vec3 c, const ColourAt& colour_at);
  void FillRect(double left, double top, double right, double bottom, Rgb colour);

  // The coverage FillTriangle uses, without its depth test: pixel(x, y, z) for each pixel centre the
  // triangle covers, z its depth there, row by row from the top. For drawings that keep depths of
  // their own (side_view_plate.h).
  template <typename Pixel>
  void ForEachCovered(Vec3 a, Vec3 b, Vec3 c, Pixel&& pixel) const;

  // Overlays, not depth-tested, with edges smoothed over about a pixel.
  void Line(double x0, double y0, double x1, double y1, double thickness, Rgb colour);
  void FillCircle(double cx, double cy, double radius, Rgb colour);
  // A circle outline of the given radius, `thickness` wide, centred on the radius.
  void Ring(double cx, double cy, double radius, double thickness, Rgb colour);

  // Text in the built-in font with its top-left corner at (x, y), each font pixel `scale` pixels
  // square. Lower case is drawn as capitals; other characters without a glyph as '?'.
  void Text(double x, double y, const std::string& text, int scale, Rgb colour);
  static double TextWidth(const std::string& text, int scale);
  static double TextHeight(int scale);

  // The rows/columns [first, last) of pixel centres within [low, high], clipped to [0, size).
  static bool Span(double low, double high, int size, int* first, int* last);

 private:
  // The depths, all infinite after a clear.
  double* Depths();
  void Blend(int x, int y, Rgb colour, double coverage);
  void Put(std::size_t pixel, Rgb colour) {
    std::uint8_t* p = pixels_ + pixel * 4;
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
    p[3] = 255;
  }

  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::vector<double> depth_;   // as given: no narrowing of out-of-range depths
  bool depth_cleared_ = false;  // depth_ holds width_ x height_ infinities or the depths drawn since
};

namespace detail {

// Triangle corners snap to 1/256 pixel; parts beyond 2^20 pixels from the origin are cut off first,
// which leaves at most kMaxClipped corners. Returns how many (0: nothing to draw).
constexpr int kMaxClipped = 7;
int ClipTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 corners[kMaxClipped]);

// One snapped triangle's walk: the rows to visit and, for each edge, its exact integer function at the
// first pixel centre of a row and its change from one pixel to the next. The edges weigh the corners'
// depths: edge i is opposite corner i and vanishes on the edge's two corners.
struct TriangleWalk {
  int x0, x1, y0, y1;  // the pixel rectangle, [x0, x1) x [y0, y1)
  double z[3];
  double inv_area;
  std::int64_t at_row[3];  // at pixel (x0, y0)
  std::int64_t down[3];    // from one row to the next
  std::int64_t right[3];   // from one pixel to the next in a row
};
// False when the triangle has no area or covers no pixel centre of a width x height picture.
bool StartWalk(Vec3 a, Vec3 b, Vec3 c, int width, int height, TriangleWalk* walk);
// The pixels [*first, *last) of a row that every edge weight covers (weights w + k * right, k from 0).
void RowSpan(const std::int64_t w[3], const std::int64_t right[3], int count, int* first, int* last);

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// The font's rows for a character, top first, bit 4 the leftmost column.
const std::uint8_t* Glyph(char c);

}  // namespace detail

template <typename Pixel>
void Raster::ForEachCovered(Vec3 a, Vec3 b, Vec3 c, Pixel&& pixel) const {
  Vec3 corners[detail::kMaxClipped];
  const int n = detail::ClipTriangle(a, b, c, corners);
  for (int i = 1; i + 1 < n; ++i) {
    detail::TriangleWalk walk;
    if (!detail::StartWalk(corners[0], corners[i], corners[i + 1], width_, height_, &walk)) continue;
    std::int64_t row[3] = {walk.at_row[0], walk.at_row[1], walk.at_row[2]};
    for (int y = walk.y0; y < walk.y1; ++y) {
      int first, last;
      detail::RowSpan(row, walk.right, walk.x1 - walk.x0, &first, &last);
      for (int k = first; k < last; ++k) {
        // The weights as the plain edge functions at this pixel give them, bit for bit.
        const double wa = static_cast<double>(row[0] + k * walk.right[0]);
        const double wb = static_cast<double>(row[1] + k * walk.right[1]);
        const double wc = static_cast<double>(row[2] + k * walk.right[2]);
        pixel(walk.x0 + k, y, (wa * walk.z[0] + wb * walk.z[1] + wc * walk.z[2]) * walk.inv_area);
      }
      for (int e = 0; e < 3; ++e) row[e] += walk.down[e];
    }
  }
}

}  // namespace sim
