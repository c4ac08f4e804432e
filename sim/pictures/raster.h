// A tiny software rasteriser for the host's own pictures (side views, cockpit maps): depth-tested
// flat triangles, smoothed lines, discs and rings, and a built-in 5x7 bitmap font. Every call clips to
// the picture, so no coordinate (huge, infinite or NaN) writes outside it.
//
// Picture coordinates: x right, y down, in pixels; pixel (i, j) covers [i, i+1) x [j, j+1), so its
// centre is (i + 0.5, j + 0.5).
#pragma once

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

 private:
  void FillSnapped(Vec3 a, Vec3 b, Vec3 c, const ColourAt& colour_at);
  void Blend(int x, int y, Rgb colour, double coverage);
  // The rows/columns [first, last) of pixel centres within [low, high], clipped to the picture.
  static bool Span(double low, double high, int size, int* first, int* last);

  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::vector<double> depth_;  // as given: no narrowing of out-of-range depths
};

namespace detail {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// The font's rows for a character, top first, bit 4 the leftmost column.
const std::uint8_t* Glyph(char c);

}  // namespace detail

}  // namespace sim
