/*
 * Turns triangles, lines, circles, rectangles and text into BGRA bytes in a caller's pixel buffer.
 * A triangle is clipped by ClipTriangle, turned into integer edge functions by StartWalk and cut
 * to one span a row by RowSpan; FillTriangle then tests each covered pixel's depth before writing.
 * The other shapes get their pixel rectangle from Span and go through Blend, which does no bounds
 * check, so Span's clipping is what keeps them inside the picture. Text looks up glyph rows and
 * draws each set bit as a FillRect. The depth buffer is shared by triangles only and is filled
 * lazily, so drawing order matters between overlays and triangles.
 */
#include "sim/pictures/raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace sim {

namespace detail {
namespace {

// One character's bitmap: each row holds five columns in its low bits, so a row of 0b10001 lights
// the outer two columns.
struct GlyphEntry {
  char c;
  std::uint8_t rows[kGlyphHeight];
};

// Glyph searches this table by character, so the order of entries is free. The '?' entry must
// stay, since the fallback is dereferenced without a check, and letters need only capitals because
// the lookup folds case.
constexpr GlyphEntry kGlyphs[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {'=', {0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'<', {0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010}},
    {'>', {0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000}},
    {'_', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
};

}  // namespace

const std::uint8_t* Glyph(char c) {
  // The cast to unsigned char is required: toupper is undefined for negative values other than
  // EOF, which a signed char above 127 would give.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const GlyphEntry* unknown = nullptr;
  // The '?' entry is noted in passing. A character without a glyph runs through the whole table,
  // so the fallback is set by the time the loop ends.
  for (const GlyphEntry& g : kGlyphs) {
    if (g.c == upper) return g.rows;
    if (g.c == '?') unknown = &g;
  }
  return unknown->rows;
}

}  // namespace detail

namespace {

// Share of the base colour left on a face turned away from the light. The diffuse part scales the
// remaining 0.65, so factors run from 0.35 to 1.
constexpr double kAmbient = 0.35;
// Text, TextWidth and TextHeight all cap the scale here, so measured sizes agree with what is
// drawn.
constexpr int kMaxTextScale = 64;

// Depth is checked along with the position, so a NaN or infinite z rejects a triangle as surely as
// a bad x or y.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Triangle corners snap to this fraction of a pixel. Within the guard band a snapped coordinate
// needs 29 bits, so edge functions (products of two differences) stay well inside 64 bits.
constexpr double kSubpixels = 256;
// The same value as kSubpixels for integer arithmetic; the two must change together, or corners
// and pixel centres would be on different grids.
constexpr std::int64_t kSubpixelsInt = 256;
// At this limit a snapped coordinate is 2^28, a difference of two at most 2^29, a product 2^58 and
// an edge function 2^59. Raising the band or the subpixel count eats into that headroom.
constexpr double kGuardBand = 1 << 20;  // pixels; triangles reaching beyond are clipped to it first

// A point in 1/256 pixel units.
struct Fixed {
  std::int64_t x, y;
};

Fixed Snap(Vec3 p) { return Fixed{std::llround(p.x * kSubpixels), std::llround(p.y * kSubpixels)}; }

// Twice the signed area of (a, b, p), exact.
std::int64_t FixedEdge(Fixed a, Fixed b, std::int64_t px, std::int64_t py) {
  // Zero means p is on the line through a and b; the sign tells the side, and swapping a and b
  // flips it exactly.
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Sutherland-Hodgman against the four sides of the guard band, depth carried along. A triangle
// gains at most one corner a side.
using detail::kMaxClipped;
// Clips in place: corners holds three points on entry and the returned number on exit, still in
// order round the outline, so the caller can split the result into a fan from corner 0. Three
// corners plus one for each of four sides gives the array size of 7.
int ClipToGuardBand(Vec3 corners[kMaxClipped]) {
  int n = 3;
  for (int side = 0; side < 4 && n > 0; ++side) {
    // Sides 0 and 1 are the low and high limits of x, sides 2 and 3 those of y.
    const bool along_x = side < 2;
    const double limit = side % 2 == 0 ? -kGuardBand : kGuardBand;
    auto inside = [&](Vec3 p) {
      const double v = along_x ? p.x : p.y;
      return side % 2 == 0 ? v >= limit : v <= limit;
    };
    Vec3 out[kMaxClipped];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vec3 p = corners[i], q = corners[(i + 1) % n];
      if (inside(p)) out[m++] = p;
      // The ends lie on different sides of the limit, so qv - pv cannot be zero. With pv 10 short
      // of the limit and qv 30 past it, t is 10 / 40 = 0.25, and depth is interpolated by the same
      // t.
      if (inside(p) != inside(q)) {
        const double pv = along_x ? p.x : p.y, qv = along_x ? q.x : q.y;
        const double t = (limit - pv) / (qv - pv);
        Vec3 cut = p + (q - p) * t;
        (along_x ? cut.x : cut.y) = limit;  // exactly on the side, whatever the rounding
        // Finite but enormous corners can overflow in q - p; the whole triangle is then dropped
        // rather than passed on to Snap.
        if (!Finite(cut)) return 0;
        out[m++] = cut;
      }
    }
    // The output of this side is the input of the next. If nothing was inside, n is 0 and the loop
    // stops.
    n = m;
    std::copy(out, out + m, corners);
  }
  return n;
}

}  // namespace

namespace detail {

// Returns the corner count, 0 or 3 to 7 for drawable shapes. Triangles wholly within the band skip
// the clipper and keep their corners untouched.
int ClipTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 corners[kMaxClipped]) {
  if (!Finite(a) || !Finite(b) || !Finite(c)) return 0;
  corners[0] = a;
  corners[1] = b;
  corners[2] = c;
  for (const Vec3& p : {a, b, c}) {
    if (std::fabs(p.x) > kGuardBand || std::fabs(p.y) > kGuardBand) return ClipToGuardBand(corners);
  }
  return 3;
}

// Coverage from exact integer edge functions on corners snapped to 1/256 pixel: the two triangles
// sharing an edge see it as exact opposites, so no pixel centre on it is lost to rounding. The
// functions are linear in the pixel centre, so stepping them from pixel to pixel is exact too.
bool StartWalk(Vec3 a, Vec3 b, Vec3 c, int width, int height, TriangleWalk* walk) {
  // The snapped corners decide both coverage and the pixel rectangle below, so the two agree; only
  // the depths come from the unsnapped input.
  const Fixed fa = Snap(a), fb = Snap(b), fc = Snap(c);
  std::int64_t area = FixedEdge(fa, fb, fc.x, fc.y);
  if (area == 0) return false;
  // Multiplying everything by the winding's sign makes the inside of the triangle the place where
  // all three weights are >= 0, whichever way the corners run.
  const std::int64_t sign = area > 0 ? 1 : -1;
  area *= sign;
  if (!Raster::Span(std::min({fa.x, fb.x, fc.x}) / kSubpixels, std::max({fa.x, fb.x, fc.x}) / kSubpixels, width,
                    &walk->x0, &walk->x1) ||
      !Raster::Span(std::min({fa.y, fb.y, fc.y}) / kSubpixels, std::max({fa.y, fb.y, fc.y}) / kSubpixels, height,
                    &walk->y0, &walk->y1)) {
    return false;
  }
  walk->z[0] = a.z;
  walk->z[1] = b.z;
  walk->z[2] = c.z;
  // The three weights at a point add up to area, so multiplying by this turns them into fractions
  // that sum to 1 and interpolate z.
  walk->inv_area = 1.0 / static_cast<double>(area);
  // The centre of the first pixel in subpixel units: x0 = 3 gives 3 * 256 + 128 = 896.
  const std::int64_t px = static_cast<std::int64_t>(walk->x0) * kSubpixelsInt + kSubpixelsInt / 2;
  const std::int64_t py = static_cast<std::int64_t>(walk->y0) * kSubpixelsInt + kSubpixelsInt / 2;
  const Fixed from[3] = {fb, fc, fa}, to[3] = {fc, fa, fb};  // edge i is opposite corner i
  for (int e = 0; e < 3; ++e) {
    walk->at_row[e] = sign * FixedEdge(from[e], to[e], px, py);
    // In FixedEdge px is multiplied by -(b.y - a.y) and py by b.x - a.x; one pixel is 256 units,
    // hence the factor on each step.
    walk->right[e] = -sign * (to[e].y - from[e].y) * kSubpixelsInt;
    walk->down[e] = sign * (to[e].x - from[e].x) * kSubpixelsInt;
  }
  return true;
}

// Solves w + k * right >= 0 for each edge and intersects the ranges, so the caller's inner loop
// needs no inside test.
void RowSpan(const std::int64_t w[3], const std::int64_t right[3], int count, int* first, int* last) {
  std::int64_t lo = 0, hi = count;
  for (int e = 0; e < 3 && lo < hi; ++e) {
    if (right[e] > 0) {
      // Division rounded up: w = -5 with a step of 2 gives (5 + 1) / 2 = 3, and -5 + 3 * 2 = 1 is
      // the first value not below zero.
      if (w[e] < 0) lo = std::max(lo, (-w[e] + right[e] - 1) / right[e]);  // the first k with w + k r >= 0
    } else if (right[e] < 0) {
      // A weight that starts negative and falls has no covered pixel. Otherwise w = 5 with a step
      // of -2 gives 5 / 2 + 1 = 3, so k = 2 (weight 1) is the last one in.
      if (w[e] < 0)
        hi = 0;
      else
        hi = std::min(hi, w[e] / -right[e] + 1);  // past the last k with w + k r >= 0
    } else if (w[e] < 0) {
      // Constant along the row and negative: the entire row is outside this edge.
      hi = 0;
    }
  }
  *first = static_cast<int>(lo);
  *last = static_cast<int>(std::max(lo, hi));
}

}  // namespace detail

// Neither vector need be of unit length. A zero-length one counts as cosine 0 and gives the
// ambient factor; a cosine of 0.5 gives 0.35 + 0.65 * 0.5 = 0.675.
double ShadeFactor(Vec3 normal, Vec3 towards_light) {
  const double n = Length(normal), l = Length(towards_light);
  double cosine = n > 0 && l > 0 ? Dot(normal, towards_light) / (n * l) : 0;
  if (!(cosine > 0)) cosine = 0;  // also NaN
  // The cap absorbs a cosine that rounding has pushed slightly above 1.
  return std::min(1.0, kAmbient + (1 - kAmbient) * cosine);
}

Rgb ShadeBy(Rgb base, double factor) {
  // std::lround of a product in [0, 255]: the fraction above the truncation is exact there, so the
  // half-way test is too.
  auto scale = [factor](std::uint8_t c) {
    const double v = c * factor;
    // Factors from ShadeFactor are at most 1, so their products take the quick path below: 101 *
    // 0.5 = 50.5 becomes 51.
    if (!(v >= 0 && v < 256)) return static_cast<std::uint8_t>(std::lround(v));
    const int whole = static_cast<int>(v);
    return static_cast<std::uint8_t>(v - whole >= 0.5 ? whole + 1 : whole);
  };
  return Rgb{scale(base.r), scale(base.g), scale(base.b)};
}

Rgb Shade(Rgb base, Vec3 normal, Vec3 towards_light) { return ShadeBy(base, ShadeFactor(normal, towards_light)); }

Raster::Raster(Surface* surface)
    : Raster(surface ? surface->pixels() : nullptr, surface ? surface->width() : 0, surface ? surface->height() : 0) {}

// A null pointer or a size that isn't positive makes the picture 0 x 0. Span then finds no pixels,
// so drawing calls do nothing instead of touching pixels_.
Raster::Raster(std::uint8_t* pixels, int width, int height)
    : pixels_(pixels),
      width_(pixels && width > 0 && height > 0 ? width : 0),
      height_(pixels && width > 0 && height > 0 ? height : 0) {
  ClearDepth();
}

// The depths must be cleared here: the old buffer may have the wrong number of entries for the new
// size, and Depths sizes it again on the next use.
void Raster::Retarget(std::uint8_t* pixels, int width, int height) {
  pixels_ = pixels;
  width_ = pixels && width > 0 && height > 0 ? width : 0;
  height_ = pixels && width > 0 && height > 0 ? height : 0;
  ClearDepth();
}

// Pixel i is in when low <= i + 0.5 <= high. For low = 1.2 and high = 3.5 that is ceil(0.7) = 1 up
// to floor(3.0) + 1 = 4, so pixels 1, 2 and 3.
bool Raster::Span(double low, double high, int size, int* first, int* last) {
  if (!(low <= high)) return false;  // also NaN
  // Limits are applied while the values are still doubles, since converting a huge or infinite
  // double to int is undefined.
  const double f = std::ceil(std::max(low - 0.5, -1.0));
  const double l = std::floor(std::min(high - 0.5, static_cast<double>(size))) + 1;
  *first = static_cast<int>(std::clamp(f, 0.0, static_cast<double>(size)));
  *last = static_cast<int>(std::clamp(l, 0.0, static_cast<double>(size)));
  // Also false for size 0, or when the range falls wholly outside the picture.
  return *first < *last;
}

// The caller must have clipped x and y. Coverage at or below 0 leaves the pixel alone, 1 or more
// replaces it, and between them the channels mix: 100 under 200 at 0.25 gives 125.
void Raster::Blend(int x, int y, Rgb colour, double coverage) {
  if (!(coverage > 0)) return;  // also NaN
  std::uint8_t* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
  if (coverage >= 1) {
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
  } else {
    auto mix = [coverage](std::uint8_t under, std::uint8_t over) {
      return static_cast<std::uint8_t>(std::lround(under + (over - under) * coverage));
    };
    p[0] = mix(p[0], colour.b);
    p[1] = mix(p[1], colour.g);
    p[2] = mix(p[2], colour.r);
  }
  p[3] = 255;
}

void Raster::Fill(Rgb colour) {
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  for (std::size_t i = 0; i < count; ++i) Put(i, colour);
  ClearDepth();
}

// Only drops the flag; the cost of refilling is paid in Depths, and several clears in a row cost
// no more than one.
void Raster::ClearDepth() { depth_cleared_ = false; }

// Call this before reading or writing depth_. The infinities let the first finite depth at each
// pixel pass the test, and assign reuses the storage when it is large enough.
double* Raster::Depths() {
  if (!depth_cleared_) {
    depth_.assign(static_cast<size_t>(width_) * height_, std::numeric_limits<double>::infinity());
    depth_cleared_ = true;
  }
  return depth_.data();
}

void Raster::FillTriangle(Vec3 a, Vec3 b, Vec3 c, Rgb colour) {
  double* depth = Depths();
  const std::size_t width = width_;
  ForEachCovered(a, b, c, [&](int x, int y, double z) {
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    // Written as a negation so that a NaN depth is rejected too. Equal depths keep the pixel drawn
    // first.
    if (!(z < depth[i])) return;
    depth[i] = z;
    Put(i, colour);
  });
}

void Raster::FillTriangle(Vec3 a, Vec3 b, Vec3 c, const ColourAt& colour_at) {
  double* depth = Depths();
  const std::size_t width = width_;
  ForEachCovered(a, b, c, [&](int x, int y, double z) {
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    if (!(z < depth[i])) return;
    Rgb colour;
    // Asked only for pixels that pass the depth test. The depth is stored after the answer, so a
    // see-through pixel doesn't hide what is drawn behind it later.
    if (!colour_at(x + 0.5, y + 0.5, &colour)) return;
    depth[i] = z;
    Put(i, colour);
  });
}

// Ignores and leaves the depths. Left and top edges are inclusive, right and bottom exclusive:
// from 0.5 to 2.5, Span gives pixels 0 to 2 and the trim drops pixel 2, whose centre is on the
// right edge, so abutting rectangles don't overlap.
void Raster::FillRect(double left, double top, double right, double bottom, Rgb colour) {
  int x0, x1, y0, y1;
  if (!Span(left, right, width_, &x0, &x1) || !Span(top, bottom, height_, &y0, &y1)) return;
  // Pixel centres on the right or bottom edge belong to the next rectangle.
  if (x1 > x0 && x1 - 0.5 >= right) --x1;
  if (y1 > y0 && y1 - 0.5 >= bottom) --y1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) Blend(x, y, colour, 1);
  }
}

// Shades by distance from the pixel centre to the segment, which gives the line round ends.
void Raster::Line(double x0, double y0, double x1, double y1, double thickness, Rgb colour) {
  if (!(thickness > 0) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const double half = thickness / 2;
  int left, right, top, bottom;
  // Coverage reaches zero half a pixel beyond the half thickness, so one extra pixel on each side
  // takes in the whole smoothed edge.
  if (!Span(std::min(x0, x1) - half - 1, std::max(x0, x1) + half + 1, width_, &left, &right)) return;
  if (!Span(std::min(y0, y1) - half - 1, std::max(y0, y1) + half + 1, height_, &top, &bottom)) return;
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // The nearest point on the segment, as a fraction of its length; clamping keeps it between
      // the ends. A line of zero length uses its start point and draws a dot.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double d = std::hypot(px - t * dx, py - t * dy);
      // For thickness 2, half is 1: full colour up to distance 0.5, half at 1, none from 1.5.
      // Lines thinner than a pixel stay partly transparent even at the middle.
      Blend(x, y, colour, std::min(1.0, half + 0.5 - d));
    }
  }
}

// A NaN radius fails the first test and a NaN centre fails in Span, so neither needs a check of
// its own.
void Raster::FillCircle(double cx, double cy, double radius, Rgb colour) {
  if (!(radius > 0)) return;
  int left, right, top, bottom;
  if (!Span(cx - radius - 1, cx + radius + 1, width_, &left, &right)) return;
  if (!Span(cy - radius - 1, cy + radius + 1, height_, &top, &bottom)) return;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      Blend(x, y, colour, std::min(1.0, radius + 0.5 - d));
    }
  }
}

void Raster::Ring(double cx, double cy, double radius, double thickness, Rgb colour) {
  if (!(radius > 0) || !(thickness > 0)) return;
  const double half = thickness / 2;
  int left, right, top, bottom;
  if (!Span(cx - radius - half - 1, cx + radius + half + 1, width_, &left, &right)) return;
  if (!Span(cy - radius - half - 1, cy + radius + half + 1, height_, &top, &bottom)) return;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // Distance from the circle itself, inside or out. With radius 10 and thickness 2 the colour
      // is full from 9.5 to 10.5 and gone at 8.5 and 11.5, leaving the middle untouched.
      const double off = std::fabs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius);
      Blend(x, y, colour, std::min(1.0, half + 0.5 - off));
    }
  }
}

// Each byte takes one cell of six font columns, the sixth being the gap. There is no line
// breaking: a newline is drawn as '?'.
void Raster::Text(double x, double y, const std::string& text, int scale, Rgb colour) {
  if (scale < 1 || !std::isfinite(x) || !std::isfinite(y)) return;
  scale = std::min(scale, kMaxTextScale);
  const double advance = (detail::kGlyphWidth + 1) * scale;
  for (size_t i = 0; i < text.size(); ++i) {
    const double left = x + advance * static_cast<double>(i);
    // Cells move rightwards, so once one starts past the right edge the rest do too; a cell left
    // of the picture is merely skipped, as later ones may be visible.
    if (left >= width_) break;
    if (left + advance <= 0) continue;
    const std::uint8_t* rows = detail::Glyph(text[i]);
    for (int row = 0; row < detail::kGlyphHeight; ++row) {
      for (int col = 0; col < detail::kGlyphWidth; ++col) {
        if (!(rows[row] & (0x10 >> col))) continue;
        // Neighbouring squares share the same edge value, and FillRect's exclusive right and
        // bottom edges keep them from overlapping at fractional positions.
        FillRect(left + col * scale, y + row * scale, left + (col + 1) * scale, y + (row + 1) * scale, colour);
      }
    }
  }
}

// Leaves out the gap after the last character: two characters at scale 2 measure 2 * 6 * 2 - 2 =
// 22 pixels.
double Raster::TextWidth(const std::string& text, int scale) {
  if (text.empty() || scale < 1) return 0;
  scale = std::min(scale, kMaxTextScale);
  return static_cast<double>(text.size()) * (detail::kGlyphWidth + 1) * scale - scale;
}

double Raster::TextHeight(int scale) { return scale < 1 ? 0 : detail::kGlyphHeight * std::min(scale, kMaxTextScale); }

}  // namespace sim
