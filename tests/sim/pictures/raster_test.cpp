// The host's rasteriser: absurd input never writes outside, edges meet exactly, text and shading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "sim/pictures/raster.h"
#include "sim/session/simulation.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

// NaN compares false with everything, so a rejection written as "x < 0 or x > width" lets it
// through. Infinity passes many one-sided checks and turns into NaN in sums such as inf - inf.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// Packs a colour the way Surface::Pixel returns it, red in the low byte: kRed becomes 0x0000FF and
// kBlue 0xFF0000.
std::uint32_t Gdi(Rgb c) { return c.r | c.g << 8 | c.b << 16; }

// A raster over pixels with guard bands before and after, so any stray write shows (ASan or not).
class GuardedPixels {
 public:
  // Bytes on each side. For a 7 by 5 picture, whose rows take 28 bytes, a band is as long as about
  // 146 rows, so a write some rows or columns too far still lands in it.
  static constexpr size_t kGuard = 4096;
  static constexpr std::uint8_t kGuardByte = 0xA5;
  // Neither fill value is 0 or 255, the components of kRed, so a red pixel differs from both the
  // guard bands and the untouched inside.
  static constexpr std::uint8_t kInsideByte = 0x11;

  // The whole buffer starts as guard bytes and the inside is then overwritten, which leaves a band
  // on each side. The vector is never resized afterwards, so pointers from pixels() stay valid as
  // long as this object lives.
  GuardedPixels(int width, int height)
      : width_(width), height_(height), bytes_(kGuard * 2 + static_cast<size_t>(width) * height * 4, kGuardByte) {
    std::memset(pixels(), kInsideByte, static_cast<size_t>(width) * height * 4);
  }
  std::uint8_t* pixels() { return bytes_.data() + kGuard; }
  // The raster draws straight into bytes_, so this object must outlive it.
  Raster MakeRaster() { return Raster(pixels(), width_, height_); }

  // Checks both bands in one pass. With 7 by 5 pixels the inside takes 140 bytes, so the second
  // band begins at 4096 + 140 = 4236.
  bool GuardsIntact() const {
    const size_t inside = static_cast<size_t>(width_) * height_ * 4;
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kGuardByte || bytes_[kGuard + inside + i] != kGuardByte) return false;
    }
    return true;
  }
  // A pixel counts once if even one of its four bytes differs, the fourth included. The count is
  // since construction, so a test that wants the effect of one call needs a fresh object.
  int ChangedPixels() const {
    int n = 0;
    for (int i = 0; i < width_ * height_; ++i) {
      const std::uint8_t* p = bytes_.data() + kGuard + static_cast<size_t>(i) * 4;
      if (p[0] != kInsideByte || p[1] != kInsideByte || p[2] != kInsideByte || p[3] != kInsideByte) ++n;
    }
    return n;
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> bytes_;
};

// What must show in the picture after a call. kWhatever leaves that open, and only the guard bands
// are checked.
enum class Drawn { kNothing, kSomething, kWhatever };

struct AbsurdCase {
  const char* name;
  std::function<void(Raster&)> draw;
  Drawn drawn;
};

// The expected results hold for a picture of 7 by 5 pixels, the size the first test uses. On
// another size a case may draw where the table says it does not.
const AbsurdCase kAbsurd[] = {
    {"triangle NaN corner",
     [](Raster& r) {
       r.FillTriangle({kNaN, 1, 0}, {5, 1, 0}, {2, 4, 0}, kRed);
     },
     Drawn::kNothing},
    {"triangle infinite corner",
     [](Raster& r) {
       r.FillTriangle({-kInf, 1, 0}, {5, 1, 0}, {2, 4, 0}, kRed);
     },
     Drawn::kNothing},
    {"triangle NaN depth",
     [](Raster& r) {
       // The corners themselves would cover much of the picture. The unusable depth alone must
       // drop the triangle.
       r.FillTriangle({0, 0, kNaN}, {9, 0, 0}, {0, 9, 0}, kRed);
     },
     Drawn::kNothing},
    {"triangle far larger than the picture",
     [](Raster& r) {
       r.FillTriangle({-1e9, -1e9, 0}, {1e9, -1e9, 0}, {0, 1e9, 0}, kRed);
     },
     Drawn::kSomething},
    {"triangle at the edge of double range",
     [](Raster& r) {
       // Products of two such coordinates overflow a double, whose limit is near 1.8e308, so edge
       // arithmetic can yield infinity or NaN. Only the absence of stray writes is required.
       r.FillTriangle({-1e300, -1e300, 0}, {1e300, -1e300, 0}, {0, 1e300, 1e300}, kRed);
     },
     Drawn::kWhatever},
    {"triangle wholly off the left",
     [](Raster& r) {
       r.FillTriangle({-1e6, 0, 0}, {-1, 0, 0}, {-1e6, 5, 0}, kRed);
     },
     Drawn::kNothing},
    {"triangle wholly below",
     [](Raster& r) {
       // The last row has its centre at y = 4.5 and the picture ends at 5, both above the
       // triangle's top edge at 5.6.
       r.FillTriangle({0, 5.6, 0}, {7, 5.6, 0}, {3, 1e7, 0}, kRed);
     },
     Drawn::kNothing},
    {"rectangle over everything", [](Raster& r) { r.FillRect(-kInf, -kInf, kInf, kInf, kRed); }, Drawn::kSomething},
    {"rectangle NaN", [](Raster& r) { r.FillRect(kNaN, 0, 4, 4, kRed); }, Drawn::kNothing},
    {"rectangle inside out", [](Raster& r) { r.FillRect(4, 4, 1, 1, kRed); }, Drawn::kNothing},
    {"line through from afar", [](Raster& r) { r.Line(-1e9, -1e9, 1e9, 1e9, 1, kRed); }, Drawn::kSomething},
    {"line NaN end", [](Raster& r) { r.Line(0, 0, kNaN, 3, 1, kRed); }, Drawn::kNothing},
    {"line infinitely thick", [](Raster& r) { r.Line(2, 2, 3, 3, kInf, kRed); }, Drawn::kSomething},
    {"line at the edge of double range", [](Raster& r) { r.Line(-1e300, 1e300, 1e300, -1e300, 1e300, kRed); },
     Drawn::kWhatever},
    {"line negative thickness", [](Raster& r) { r.Line(0, 0, 6, 4, -1, kRed); }, Drawn::kNothing},
    {"disc infinite radius", [](Raster& r) { r.FillCircle(3, 2, kInf, kRed); }, Drawn::kSomething},
    {"disc NaN radius", [](Raster& r) { r.FillCircle(3, 2, kNaN, kRed); }, Drawn::kNothing},
    {"disc far away and huge", [](Raster& r) { r.FillCircle(1e300, -1e300, 1e300, kRed); }, Drawn::kWhatever},
    {"disc centre infinite", [](Raster& r) { r.FillCircle(kInf, 2, 5, kRed); }, Drawn::kNothing},
    {"ring around the picture", [](Raster& r) { r.Ring(3, 2, 1e9, 1, kRed); }, Drawn::kNothing},
    {"ring infinitely thick", [](Raster& r) { r.Ring(3, 2, 1, kInf, kRed); }, Drawn::kSomething},
    {"ring NaN", [](Raster& r) { r.Ring(kNaN, kNaN, kNaN, kNaN, kRed); }, Drawn::kNothing},
    {"text far left", [](Raster& r) { r.Text(-1e300, 0, "8888", 2, kRed); }, Drawn::kNothing},
    {"text NaN", [](Raster& r) { r.Text(kNaN, 0, "8", 1, kRed); }, Drawn::kNothing},
    {"text over the corner, huge scale", [](Raster& r) { r.Text(4, 3, "M", std::numeric_limits<int>::max(), kRed); },
     Drawn::kSomething},
    {"text long, off the right", [](Raster& r) { r.Text(6.5, 0, std::string(100000, 'W'), 1, kRed); },
     Drawn::kWhatever},
    {"text zero scale", [](Raster& r) { r.Text(0, 0, "8", 0, kRed); }, Drawn::kNothing},
};

TEST(Raster, AbsurdCoordinatesNeverWriteOutside) {
  for (const AbsurdCase& c : kAbsurd) {
    // Made anew for each case, since ChangedPixels would otherwise count what earlier cases drew.
    GuardedPixels pixels(7, 5);
    Raster raster = pixels.MakeRaster();
    c.draw(raster);
    EXPECT_TRUE(pixels.GuardsIntact()) << c.name;
    if (c.drawn == Drawn::kNothing) {
      EXPECT_EQ(pixels.ChangedPixels(), 0) << c.name;
    } else if (c.drawn == Drawn::kSomething) {
      EXPECT_GT(pixels.ChangedPixels(), 0) << c.name;
    }
  }
}

// One raster takes the whole table, so each call meets the pixels and depths left by those before
// it. The expected results are not looked at: with 33 rows, for example, the triangle "wholly
// below" at y = 5.6 lies inside the picture.
TEST(Raster, AllAbsurdCallsOnOnePicture) {
  for (int side : {1, 2, 33}) {
    GuardedPixels pixels(side, side);
    Raster raster = pixels.MakeRaster();
    for (const AbsurdCase& c : kAbsurd) c.draw(raster);
    EXPECT_TRUE(pixels.GuardsIntact()) << side;
  }
}

TEST(Raster, NoPixelsDrawsNothing) {
  // Null pixels override the size passed in: the raster reports width 0, and every later call must
  // find nothing to draw on.
  Raster raster(nullptr, 10, 10);
  EXPECT_EQ(raster.width(), 0);
  for (const AbsurdCase& c : kAbsurd) c.draw(raster);
  Surface empty(0, 0);
  Raster on_empty(&empty);
  on_empty.Fill(kRed);
  on_empty.FillTriangle({0, 0, 0}, {9, 0, 0}, {0, 9, 0}, kRed);
  EXPECT_EQ(on_empty.width(), 0);
}

// Two triangles making the rectangle [2, 6) x [1, 5): exactly its 16 pixels, whichever winding.
TEST(Raster, TrianglesCoverPixelCentresExactly) {
  // The shared diagonal y = x - 1 runs through pixel centres such as (2.5, 1.5), so these must be
  // claimed by one of the two triangles in both windings.
  for (bool clockwise : {true, false}) {
    Surface s(8, 7);
    Raster r(&s);
    r.Fill(kBlue);
    Vec3 a{2, 1, 0}, b{6, 1, 0}, c{6, 5, 0}, d{2, 5, 0};
    if (clockwise) {
      r.FillTriangle(a, b, c, kRed);
      r.FillTriangle(a, c, d, kRed);
    } else {
      r.FillTriangle(a, c, b, kRed);
      r.FillTriangle(a, d, c, kRed);
    }
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
        EXPECT_EQ(s.Pixel(x, y), Gdi(inside ? kRed : kBlue)) << x << "," << y << " cw " << clockwise;
      }
    }
  }
}

// Triangles tiling a rectangle leave no pixel out along their shared edges, wherever the corners lie:
// on pixel centres, off them by fractions no binary number holds, in either winding.
TEST(Raster, SharedEdgesLeaveNoGaps) {
  struct Case {
    const char* name;
    // The grid's top-left corner, the size of a cell, and the furthest an inner corner moves along
    // each axis.
    double x0, y0, step, jitter;
  } cases[] = {
      {"diagonals through pixel centres", 0.5, 0.5, 8, 0},
      {"thirds and tenths", 0.1, 0.3, 10.0 / 3, 0.7},
      {"tiny cells", 0.05, 0.05, 0.7, 0.3},
      {"off in the far thousands", -40000.1, -30000.3, 7000.1, 900},
      {"cut at the guard band", -2.5e6 - 0.1, -2.1e6 - 0.3, 4.3e5 + 0.1, 1e4},
  };
  for (const Case& c : cases) {
    constexpr int kW = 40, kH = 32, kCells = 12;
    Surface s(kW, kH);
    Raster r(&s);
    // Gaps show as red, because every triangle below is blue.
    r.Fill(kRed);
    // Corners on a grid, inner ones moved by a fixed pseudo-random amount.
    auto corner = [&](int i, int j) {
      // Outer corners stay put, so the outline remains the exact rectangle tested below. The
      // result depends on i and j alone, so neighbouring cells get bit-identical shared corners,
      // without which a gap would prove nothing about the rasteriser.
      const bool inner = i > 0 && j > 0 && i < kCells && j < kCells;
      const double dx = inner ? c.jitter * std::sin(i * 12.9898 + j * 78.233) : 0;
      const double dy = inner ? c.jitter * std::cos(i * 39.3468 + j * 11.135) : 0;
      return Vec3{c.x0 + i * c.step + dx, c.y0 + j * c.step + dy, 0};
    };
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        const Vec3 a = corner(i, j), b = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
        // Cells alternate between the two diagonals like a chessboard, so edges of both slopes are
        // shared.
        if ((i + j) % 2) {
          r.FillTriangle(a, b, d, kBlue);
          r.FillTriangle(a, e, d, kBlue);  // the other winding
        } else {
          r.FillTriangle(a, b, e, kBlue);
          r.FillTriangle(b, d, e, kBlue);
        }
      }
    }
    const double x1 = c.x0 + kCells * c.step, y1 = c.y0 + kCells * c.step;
    int gaps = 0, inside = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Centres exactly on the outline are skipped, as either answer is acceptable there. In the
        // first case x0 is 0.5, which is the centre of column 0, so counting starts at column 1.
        if (!(x + 0.5 > c.x0 && x + 0.5 < x1 && y + 0.5 > c.y0 && y + 0.5 < y1)) continue;
        ++inside;
        gaps += s.Pixel(x, y) != Gdi(kBlue);
      }
    }
    // Keeps a case from passing because nothing was checked. The tiny cells span 0.05 to 8.45 and
    // so hold 8 by 8 centres.
    EXPECT_GT(inside, 0) << c.name;
    EXPECT_EQ(gaps, 0) << c.name;
  }
}

// A square split along a diagonal that runs through pixel centres, its corners at distances no binary
// number holds: the centres on the diagonal belong to one half or the other, never to neither.
TEST(Raster, DiagonalThroughPixelCentresLeavesNoGap) {
  int squares = 0, gaps = 0;
  for (int k = 1; k <= 40; ++k) {
    const double half = 2.0 + k * 0.37 + 1.0 / 3;  // up to about 17 pixels
    // The centre always falls on a pixel centre, so both diagonals pass through pixel centres. At
    // most 26.5 + 17.2 is reached, which stays within the 48 pixels.
    const double cx = 20.5 + k % 7, cy = 20.5 + k % 5;
    Surface s(48, 48);
    Raster r(&s);
    r.Fill(kRed);
    const Vec3 tl{cx - half, cy - half, 0}, tr{cx + half, cy - half, 0}, br{cx + half, cy + half, 0},
        bl{cx - half, cy + half, 0};
    // Odd k splits from top-left to bottom-right, even k from top-right to bottom-left.
    if (k % 2) {
      r.FillTriangle(tl, tr, br, kBlue);
      r.FillTriangle(tl, br, bl, kBlue);
    } else {
      r.FillTriangle(tr, br, bl, kBlue);
      r.FillTriangle(bl, tl, tr, kBlue);
    }
    ++squares;
    // Stops short of the corners: for k = 1, half is about 2.7 and i runs over -1, 0 and 1.
    for (int i = -static_cast<int>(half) + 1; i < half - 1; ++i) {
      // The diagonal's pixel centres: (cx + i, cy + i) or (cx + i, cy - i).
      const int x = static_cast<int>(cx - 0.5) + i, y = static_cast<int>(cy - 0.5) + (k % 2 ? i : -i);
      gaps += s.Pixel(x, y) != Gdi(kBlue);
    }
  }
  EXPECT_EQ(squares, 40);
  EXPECT_EQ(gaps, 0);
}

TEST(Raster, NearerTriangleWinsInEitherOrder) {
  for (bool near_first : {true, false}) {
    Surface s(10, 10);
    Raster r(&s);
    // Smaller depth is nearer. Both triangles cover the same pixels, so only depth can decide the
    // colour, and the result must not depend on which came first.
    auto flat = [&] { r.FillTriangle({0, 0, 1}, {10, 0, 1}, {0, 10, 1}, kRed); };
    // Slopes through the flat one: nearer towards the bottom-right, farther at the top-left.
    auto sloped = [&] { r.FillTriangle({0, 0, 2}, {10, 0, 0.5}, {0, 10, 0.5}, kBlue); };
    if (near_first) {
      flat();
      sloped();
    } else {
      sloped();
      flat();
    }
    EXPECT_EQ(s.Pixel(0, 0), Gdi(kRed)) << near_first;   // depth 2 behind 1
    EXPECT_EQ(s.Pixel(8, 0), Gdi(kBlue)) << near_first;  // about 0.7 in front of 1
    EXPECT_EQ(s.Pixel(0, 8), Gdi(kBlue)) << near_first;
  }
}

TEST(Raster, TextDrawsTheGlyphBitsScaled) {
  const std::string text = "NO MESH 39";
  const int scale = 2;
  // The text starts at x = 2, so the 4 extra pixels leave a margin of 2 on each side.
  Surface s(static_cast<int>(Raster::TextWidth(text, scale)) + 4, 20);
  Raster r(&s);
  r.Fill(kBlue);
  r.Text(2, 3, text, scale, kRed);
  for (size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* rows = detail::Glyph(text[i]);
    for (int row = 0; row < detail::kGlyphHeight; ++row) {
      for (int col = 0; col < detail::kGlyphWidth; ++col) {
        // Bit 4 of a row is its leftmost column.
        const bool on = rows[row] & (0x10 >> col);
        // Walks the square of pixels one glyph bit becomes: at scale 2, k = 3 is the pixel one
        // right and one down.
        for (int k = 0; k < scale * scale; ++k) {
          const int x = 2 + static_cast<int>(i) * 6 * scale + col * scale + k % scale;
          const int y = 3 + row * scale + k / scale;
          ASSERT_EQ(s.Pixel(x, y), Gdi(on ? kRed : kBlue)) << text[i] << " row " << row << " col " << col;
        }
      }
    }
  }
  EXPECT_EQ(Raster::TextHeight(scale), 14);
  // Two glyphs of 10 pixels and one gap of 2. No gap follows the last glyph, and the empty text
  // below must give 0, not a negative width.
  EXPECT_EQ(Raster::TextWidth("12", 2), 22);
  EXPECT_EQ(Raster::TextWidth("", 2), 0);
}

TEST(Raster, EveryDigitAndCapitalHasItsOwnGlyph) {
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+.:/()";
  std::set<std::vector<std::uint8_t>> seen;
  const std::uint8_t* unknown = detail::Glyph('?');
  for (char c : chars) {
    const std::uint8_t* g = detail::Glyph(c);
    // Compares pointers: characters without a glyph share the one returned for '?'.
    EXPECT_NE(g, unknown) << c;
    // Compares the rows themselves, so two characters drawn alike fail even if stored apart.
    EXPECT_TRUE(seen.insert(std::vector<std::uint8_t>(g, g + detail::kGlyphHeight)).second) << c;
  }
  EXPECT_EQ(detail::Glyph('m'), detail::Glyph('M'));
  EXPECT_EQ(detail::Glyph('\x01'), unknown);
  // Negative where char is signed, so it must not be used as a table index unchecked.
  EXPECT_EQ(detail::Glyph('\xE9'), unknown);
}

TEST(Raster, ShadeByTheNormalsSlope) {
  const Rgb base{200, 100, 40};
  struct Case {
    Vec3 normal, light;
    // Expected brightness: 0.35 ambient plus 0.65 times the cosine between normal and light, never
    // below 0.35. Neither vector needs unit length: the light {0, 0, 5} still gives 1.0.
    double factor;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 5}, 1.0},    // facing the light
      {{0, 0, -1}, {0, 0, 1}, 0.35},  // facing away: ambient only
      {{1, 0, 0}, {0, 0, 1}, 0.35},   // edge on
      {{0, 1, 1}, {0, 0, 1}, 0.35 + 0.65 * std::sqrt(0.5)},
      {{0, 0, 0}, {0, 0, 1}, 0.35},  // degenerate triangle
      {{kNaN, 0, 1}, {0, 0, 1}, 0.35},
  };
  for (const Case& c : cases) {
    const Rgb got = Shade(base, c.normal, c.light);
    // The tolerance admits rounding to the nearest whole value but not truncation: at 45 degrees
    // red is 161.92, so 162 passes and 161 fails.
    EXPECT_NEAR(got.r, 200 * c.factor, 0.51) << c.factor;
    EXPECT_NEAR(got.g, 100 * c.factor, 0.51) << c.factor;
    EXPECT_NEAR(got.b, 40 * c.factor, 0.51) << c.factor;
  }
}

}  // namespace
}  // namespace sim
