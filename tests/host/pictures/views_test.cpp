// The host's own pictures and picking: the rasteriser, the side view and the cockpit map, with the real
// VELTRIX mesh and its cockpit's hot spots set up by hand (no module).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit.h"
#include "sim/files/file_util.h"
#include "sim/pictures/cockpit_map.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// Tests the host's drawing and picking from the bottom up: the rasteriser on bare pixels, then the
// side view, the cockpit camera, picking along a ray and the cockpit map. Raster tests draw into a
// Surface or into GuardedPixels and compare the result pixel by pixel, with Gdi giving the
// expected value. The VELTRIX tests share one loaded mesh, while SetUp gives each test a new
// vessel with a pipe animation and a cockpit with hot spots. SetPipe has to run before a frame or
// picture is taken. The camera's Project turns hot spots in metres into pixels, and the picking
// and marking checks look there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// Packs a colour the way Surface::Pixel returns it, red in the low byte: (240, 130, 20) becomes
// 0x1482F0, and kBlue becomes 0xFF0000.
std::uint32_t Gdi(Rgb c) { return c.r | c.g << 8 | c.b << 16; }

// ------------------------------------------------------------------------------------------ raster

// A raster over pixels with guard bands before and after, so any stray write shows (ASan or not).
class GuardedPixels {
 public:
  // The bands belong to the same allocation, so a write that strays by up to 4096 bytes lands in
  // memory the test owns and can inspect. For a picture 7 pixels wide, with rows of 28 bytes, that
  // is 146 rows either way.
  static constexpr size_t kGuard = 4096;
  static constexpr std::uint8_t kGuardByte = 0xA5;
  static constexpr std::uint8_t kInsideByte = 0x11;

  // The whole buffer is first filled with the guard byte, then the picture between the bands is
  // overwritten with the inside byte. For 7 x 5 pixels that makes 4096 + 140 + 4096 bytes.
  GuardedPixels(int width, int height)
      : width_(width), height_(height), bytes_(kGuard * 2 + static_cast<size_t>(width) * height * 4, kGuardByte) {
    std::memset(pixels(), kInsideByte, static_cast<size_t>(width) * height * 4);
  }
  std::uint8_t* pixels() { return bytes_.data() + kGuard; }
  // The raster draws straight into bytes_, so this object has to outlive it.
  Raster MakeRaster() { return Raster(pixels(), width_, height_); }

  bool GuardsIntact() const {
    const size_t inside = static_cast<size_t>(width_) * height_ * 4;
    // One loop checks both bands: i counts from the start of the buffer for the front band and
    // from the end of the picture for the rear one.
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kGuardByte || bytes_[kGuard + inside + i] != kGuardByte) return false;
    }
    return true;
  }
  // A pixel counts as changed when one of its four bytes differs from the fill. Drawing in kRed
  // cannot be missed, since its bytes are 255 and 0, neither of which is 0x11.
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

// The outcome a case must have on the 7 x 5 picture. With kWhatever just the guard bands are
// checked, for input so extreme that either result is accepted.
enum class Drawn { kNothing, kSomething, kWhatever };

// The draw function gets its raster from the test, so the same table can run on pictures of
// several sizes and on a raster with no pixels at all.
struct AbsurdCase {
  const char* name;
  std::function<void(Raster&)> draw;
  Drawn drawn;
};

// The expected outcomes are tied to a picture of 7 x 5. The triangle below starts at y = 5.6, past
// the last row's centre at 4.5; the ring of radius 1e9 leaves all 35 pixels in its hole; the
// inside-out rectangle must not be swapped into a valid one. Give a new case kNothing or
// kSomething for that size.
const AbsurdCase kAbsurd[] = {
    {"triangle NaN corner", [](Raster& r) { r.FillTriangle({kNaN, 1, 0}, {5, 1, 0}, {2, 4, 0}, kRed); },
     Drawn::kNothing},
    {"triangle infinite corner", [](Raster& r) { r.FillTriangle({-kInf, 1, 0}, {5, 1, 0}, {2, 4, 0}, kRed); },
     Drawn::kNothing},
    {"triangle NaN depth", [](Raster& r) { r.FillTriangle({0, 0, kNaN}, {9, 0, 0}, {0, 9, 0}, kRed); },
     Drawn::kNothing},
    {"triangle far larger than the picture",
     [](Raster& r) { r.FillTriangle({-1e9, -1e9, 0}, {1e9, -1e9, 0}, {0, 1e9, 0}, kRed); }, Drawn::kSomething},
    {"triangle at the edge of double range",
     [](Raster& r) { r.FillTriangle({-1e300, -1e300, 0}, {1e300, -1e300, 0}, {0, 1e300, 1e300}, kRed); },
     Drawn::kWhatever},
    {"triangle wholly off the left",
     [](Raster& r) { r.FillTriangle({-1e6, 0, 0}, {-1, 0, 0}, {-1e6, 5, 0}, kRed); }, Drawn::kNothing},
    {"triangle wholly below", [](Raster& r) { r.FillTriangle({0, 5.6, 0}, {7, 5.6, 0}, {3, 1e7, 0}, kRed); },
     Drawn::kNothing},
    {"rectangle over everything", [](Raster& r) { r.FillRect(-kInf, -kInf, kInf, kInf, kRed); },
     Drawn::kSomething},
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
    {"text over the corner, huge scale",
     [](Raster& r) { r.Text(4, 3, "M", std::numeric_limits<int>::max(), kRed); }, Drawn::kSomething},
    {"text long, off the right", [](Raster& r) { r.Text(6.5, 0, std::string(100000, 'W'), 1, kRed); },
     Drawn::kWhatever},
    {"text zero scale", [](Raster& r) { r.Text(0, 0, "8", 0, kRed); }, Drawn::kNothing},
};

TEST(Raster, AbsurdCoordinatesNeverWriteOutside) {
  for (const AbsurdCase& c : kAbsurd) {
    // A new picture for each case, so that pixels changed by one draw are not counted for the
    // next.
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

TEST(Raster, AllAbsurdCallsOnOnePicture) {
  // The draws pile up on one raster, which also tries them on whatever state the earlier ones
  // left. Outcomes are not compared, because they depend on the size; the guards must hold at each
  // side length.
  for (int side : {1, 2, 33}) {
    GuardedPixels pixels(side, side);
    Raster raster = pixels.MakeRaster();
    for (const AbsurdCase& c : kAbsurd) c.draw(raster);
    EXPECT_TRUE(pixels.GuardsIntact()) << side;
  }
}

TEST(Raster, NoPixelsDrawsNothing) {
  // Without pixels the raster reports a width of 0 in spite of the 10 asked for, and each draw in
  // the table then has to return without touching memory.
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
  // A pixel belongs to a triangle by its centre: pixel 2 has its centre at 2.5 and is in, pixel 6
  // at 6.5 is out. The shared diagonal from a to c runs through the centres (2.5, 1.5) to (5.5,
  // 4.5), so a rule that left out edge points on both sides would show a gap here.
  for (bool clockwise : {true, false}) {
    Surface s(8, 7);
    Raster r(&s);
    r.Fill(kBlue);
    // With y growing downwards, a, b, c goes right and then down, which is clockwise as seen in
    // the picture. The other branch swaps two corners of each triangle to turn it round.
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
        // Both colours are checked, so a pixel painted outside the rectangle fails just as one
        // left out inside does.
        EXPECT_EQ(s.Pixel(x, y), Gdi(inside ? kRed : kBlue)) << x << "," << y << " cw " << clockwise;
      }
    }
  }
}

// Triangles tiling a rectangle leave no pixel out along their shared edges, wherever the corners lie:
// on pixel centres, off them by fractions no binary number holds, in either winding.
TEST(Raster, SharedEdgesLeaveNoGaps) {
  // The first corner, the cell size and the largest shift of an inner corner. The jitter stays
  // below half a step in each case, so neighbouring corners along a row keep their order in x. The
  // grids with large steps start far outside and reach across the picture: -40000.1 + 12 x 7000.1
  // is 43901.1.
  struct Case {
    const char* name;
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
    r.Fill(kRed);
    // Corners on a grid, inner ones moved by a fixed pseudo-random amount.
    auto corner = [&](int i, int j) {
      // Corners on the border stay put, so the tiled area is exactly a known rectangle. The shift
      // depends on i and j alone, so the cells around a corner get the same bits for it; a fresh
      // random value per call would open real gaps.
      const bool inner = i > 0 && j > 0 && i < kCells && j < kCells;
      const double dx = inner ? c.jitter * std::sin(i * 12.9898 + j * 78.233) : 0;
      const double dy = inner ? c.jitter * std::cos(i * 39.3468 + j * 11.135) : 0;
      return Vec3{c.x0 + i * c.step + dx, c.y0 + j * c.step + dy, 0};
    };
    for (int i = 0; i < kCells; ++i) {
      for (int j = 0; j < kCells; ++j) {
        const Vec3 a = corner(i, j), b = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
        // Neighbouring cells are split along different diagonals, a to d in odd ones and b to e in
        // even ones, so shared edges of both slopes occur.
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
        // Counts centres strictly inside the rectangle, since its outer border has no neighbour to
        // claim a centre lying on it. In the first case x0 is 0.5, so pixel 0 is skipped and
        // columns 1 to 39 and rows 1 to 31 count, 1209 pixels in all.
        if (!(x + 0.5 > c.x0 && x + 0.5 < x1 && y + 0.5 > c.y0 && y + 0.5 < y1)) continue;
        ++inside;
        gaps += s.Pixel(x, y) != Gdi(kBlue);
      }
    }
    // Keeps the gap check from passing with nothing looked at, as it would if a grid missed the
    // picture.
    EXPECT_GT(inside, 0) << c.name;
    EXPECT_EQ(gaps, 0) << c.name;
  }
}

// A square split along a diagonal that runs through pixel centres, its corners at distances no binary
// number holds: the centres on the diagonal belong to one half or the other, never to neither.
TEST(Raster, DiagonalThroughPixelCentresLeavesNoGap) {
  int squares = 0, gaps = 0;
  for (int k = 1; k <= 40; ++k) {
    // From 2.70 at k = 1 to 17.13 at k = 40. The centres below lie between 20.5 and 26.5, so the
    // largest square still fits into 48 pixels.
    const double half = 2.0 + k * 0.37 + 1.0 / 3;  // up to about 17 pixels
    // Putting the square's centre on a pixel centre makes its 45-degree diagonals pass through
    // pixel centres all along.
    const double cx = 20.5 + k % 7, cy = 20.5 + k % 5;
    Surface s(48, 48);
    Raster r(&s);
    r.Fill(kRed);
    const Vec3 tl{cx - half, cy - half, 0}, tr{cx + half, cy - half, 0}, br{cx + half, cy + half, 0},
        bl{cx - half, cy + half, 0};
    // Odd k splits from top left to bottom right, even k from bottom left to top right. The loop
    // below has to follow the same diagonal, hence its sign change for even k.
    if (k % 2) {
      r.FillTriangle(tl, tr, br, kBlue);
      r.FillTriangle(tl, br, bl, kBlue);
    } else {
      r.FillTriangle(tr, br, bl, kBlue);
      r.FillTriangle(bl, tl, tr, kBlue);
    }
    ++squares;
    // Stops short of the corners, where the outer edges would come into play. At k = 1 half is
    // 2.70 and i takes -1, 0 and 1.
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
    // Both triangles have the same outline, so where they are drawn the depth alone decides the
    // colour. A smaller z is nearer.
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
    EXPECT_EQ(s.Pixel(0, 0), Gdi(kRed)) << near_first;  // depth 2 behind 1
    EXPECT_EQ(s.Pixel(8, 0), Gdi(kBlue)) << near_first;  // about 0.7 in front of 1
    EXPECT_EQ(s.Pixel(0, 8), Gdi(kBlue)) << near_first;
  }
}

TEST(Raster, TextDrawsTheGlyphBitsScaled) {
  const std::string text = "NO MESH 39";
  const int scale = 2;
  // Ten characters at scale 2 take (10 x 6 - 1) x 2 = 118 pixels. The extra 4 leave a margin of 2
  // on either side of text that starts at x = 2.
  Surface s(static_cast<int>(Raster::TextWidth(text, scale)) + 4, 20);
  Raster r(&s);
  r.Fill(kBlue);
  r.Text(2, 3, text, scale, kRed);
  for (size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* rows = detail::Glyph(text[i]);
    for (int row = 0; row < detail::kGlyphHeight; ++row) {
      for (int col = 0; col < detail::kGlyphWidth; ++col) {
        // Bit 0x10 is the leftmost of the five columns and 0x01 the rightmost.
        const bool on = rows[row] & (0x10 >> col);
        // k walks the block of scale x scale pixels that one glyph bit becomes; at scale 2, k = 3
        // is the pixel one to the right and one down.
        for (int k = 0; k < scale * scale; ++k) {
          // Characters advance by 6 columns, five for the glyph and one for the gap, so 12 pixels
          // at this scale.
          const int x = 2 + static_cast<int>(i) * 6 * scale + col * scale + k % scale;
          const int y = 3 + row * scale + k / scale;
          ASSERT_EQ(s.Pixel(x, y), Gdi(on ? kRed : kBlue)) << text[i] << " row " << row << " col " << col;
        }
      }
    }
  }
  EXPECT_EQ(Raster::TextHeight(scale), 14);
  // The gap after the last character is not counted: two characters take 2 x 6 - 1 = 11 columns,
  // or 22 pixels. The same formula would give -2 for empty text, which has to come out as 0.
  EXPECT_EQ(Raster::TextWidth("12", 2), 22);
  EXPECT_EQ(Raster::TextWidth("", 2), 0);
}

TEST(Raster, EveryDigitAndCapitalHasItsOwnGlyph) {
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-+.:/()";
  std::set<std::vector<std::uint8_t>> seen;
  // The glyph for '?' doubles as the fallback, and comparing pointers tells whether a character
  // has an entry of its own.
  const std::uint8_t* unknown = detail::Glyph('?');
  for (char c : chars) {
    const std::uint8_t* g = detail::Glyph(c);
    EXPECT_NE(g, unknown) << c;
    // insert reports false when the same rows are already in the set, so two characters drawn
    // alike fail even though their pointers differ.
    EXPECT_TRUE(seen.insert(std::vector<std::uint8_t>(g, g + detail::kGlyphHeight)).second) << c;
  }
  EXPECT_EQ(detail::Glyph('m'), detail::Glyph('M'));
  EXPECT_EQ(detail::Glyph('\x01'), unknown);
  // Where char is signed, '\xE9' is negative, and used directly as an index it would point before
  // the table.
  EXPECT_EQ(detail::Glyph('\xE9'), unknown);
}

// The factor is 0.35 plus 0.65 times the cosine between normal and light, with the cosine held at
// 0 for faces turned away. A normal of (0, 1, 1) against light along z gives a cosine of 0.707 and
// a factor of about 0.81, so red 200 becomes about 162. The light of length 5 shows that lengths
// do not matter.
TEST(Raster, ShadeByTheNormalsSlope) {
  const Rgb base{200, 100, 40};
  struct Case {
    Vec3 normal, light;
    double factor;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 5}, 1.0},           // facing the light
      {{0, 0, -1}, {0, 0, 1}, 0.35},         // facing away: ambient only
      {{1, 0, 0}, {0, 0, 1}, 0.35},          // edge on
      {{0, 1, 1}, {0, 0, 1}, 0.35 + 0.65 * std::sqrt(0.5)},
      {{0, 0, 0}, {0, 0, 1}, 0.35},          // degenerate triangle
      {{kNaN, 0, 1}, {0, 0, 1}, 0.35},
  };
  for (const Case& c : cases) {
    const Rgb got = Shade(base, c.normal, c.light);
    // Channels are whole numbers, so rounding may move one by half a step; 0.51 allows that and a
    // little floating-point error.
    EXPECT_NEAR(got.r, 200 * c.factor, 0.51) << c.factor;
    EXPECT_NEAR(got.g, 100 * c.factor, 0.51) << c.factor;
    EXPECT_NEAR(got.b, 40 * c.factor, 0.51) << c.factor;
  }
}

// ------------------------------------------------------------------------------- the VELTRIX fixture

constexpr unsigned kPipeGroup = 13;
UINT kPipeGroups[] = {kPipeGroup};
// Moves group 13 of mesh 0 by 1.02 m towards negative z when fully applied. The count of 1 has to
// match the length of kPipeGroups. Both live at file scope, so the pointer that SetUp stores in
// each vessel's animation stays valid for the whole run.
const MGROUP_TRANSLATE kPipeSlide(0, kPipeGroups, 1, _V(0, 0, -1.02));

struct HotSpot {
  int id;
  Vec3 centre;
  double radius;
};

// Ids 1 to 6 are the keys, 7 to 30 the buttons and 39 the switch, 31 spots altogether. Buttons
// count up within a column first: column 1, row 2 has id 7 + 6 + 2 = 15. row_y and row_z go
// together by index, since the panel leans back as it rises.
std::vector<HotSpot> VeltrixHotSpots() {
  std::vector<HotSpot> spots;
  const double key_x[] = {-0.088, 0.169, -0.132, 0.125, -0.111, 0.148};
  for (int i = 0; i < 6; ++i) spots.push_back({i + 1, {key_x[i], -0.2475, 1.9275}, 0.01});
  const double column_x[] = {-0.204, -0.054, 0.054, 0.204};
  const double row_y[] = {-0.217, -0.200, -0.183, -0.166, -0.148, -0.131};
  const double row_z[] = {1.932, 1.937, 1.942, 1.946, 1.951, 1.956};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 6; ++row) {
      spots.push_back({7 + column * 6 + row, {column_x[column], row_y[row], row_z[row]}, 0.005});
    }
  }
  spots.push_back({39, {0.358, -0.005, 1.912}, 0.01});
  return spots;
}

// Fixture for the tests on the real mesh. The mesh is loaded once for the suite and must not be
// altered by a test; the vessel, its animation and the cockpit are new for each test and may be
// changed freely.
class VeltrixViews : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands the mesh to the static raw pointer, so TearDownTestSuite has to delete it.
    // Vessels merely point at it.
    mesh_ = LoadMesh(ProgramDirectory(), "tormuk/veltrix", &error).release();
    ASSERT_NE(mesh_, nullptr) << error;
    // Group 13 has to exist before an animation that moves it is applied.
    ASSERT_GT(mesh_->groups.size(), kPipeGroup);
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(mesh_, nullptr);
    // Places the eye 1.58 m ahead of the vessel's origin, looking along +z. The hot spots have z
    // between 1.912 and 1.956, so they lie about 0.35 m in front of it.
    vessel_.def.camera_offset = Vec3{0, 0, 1.58};
    vessel_.def.camera_dir = Vec3{0, 0, 1};
    VesselMesh m;
    m.mesh = mesh_;
    vessel_.meshes.push_back(m);
    Animation pipe;
    auto component = std::make_unique<AnimationComponent>();
    component->transform = &kPipeSlide;
    pipe.components.push_back(std::move(component));
    // This is animation 0, the index SetPipe writes to, so another animation would have to be
    // added after it. The vector takes over the component, whereas the transform stays owned by
    // the file.
    vessel_.animations.push_back(std::move(pipe));
    cockpit_.Clear(&vessel_, 0);
    for (const HotSpot& h : VeltrixHotSpots()) {
      // An area is registered before its hot spot is set, because SetHotSpot finds it by id; its
      // result is checked so that a spot that was not taken fails here and not in a picking test.
      cockpit_.RegisterClickArea(h.id, 0, 0);
      ASSERT_TRUE(cockpit_.SetHotSpot(h.id, h.centre, h.radius));
    }
  }

  // Stores the state alone, 0 for stowed and 1 for deployed. The slide takes effect when a frame,
  // a picture or a posed group is next asked for.
  void SetPipe(double state) { vessel_.animations[0].state = state; }

  static Mesh* mesh_;
  // Members are built in the order declared and destroyed in reverse, so the simulation exists
  // before the vessel and outlasts it.
  Simulation sim_{SimulationOptions{}};
  Vessel vessel_{"VELTRIX", "VELTRIX"};
  Cockpit cockpit_;
};
Mesh* VeltrixViews::mesh_ = nullptr;

// Orange like the pipe's COLOR (240, 130, 20) at any shade; no other group of the mesh is.
bool PipeColoured(std::uint32_t gdi) {
  const int r = gdi & 0xFF, g = gdi >> 8 & 0xFF, b = gdi >> 16 & 0xFF;
  // Ratios are used because shading scales the three channels alike: 240 / 130 is 1.85 and 130 /
  // 20 is 6.5, whatever the light. The floor of 40 for red leaves out near-black pixels, where
  // rounding makes ratios meaningless.
  return r > 40 && r > 1.5 * g && g > 3 * b;
}

// ------------------------------------------------------------------------------------------ side view

TEST_F(VeltrixViews, SideViewShowsThePipeOutAtTheRearOnlyWhenDeployed) {
  constexpr int kW = 900, kH = 400;
  SetPipe(0);
  const SideViewFrame stowed_frame = FitSideView(vessel_, kW, kH);
  const std::unique_ptr<Surface> stowed = RenderSideView(vessel_, kW, kH);
  SetPipe(1);
  const SideViewFrame deployed_frame = FitSideView(vessel_, kW, kH);
  const std::unique_ptr<Surface> deployed = RenderSideView(vessel_, kW, kH);
  ASSERT_NE(stowed, nullptr);
  ASSERT_NE(deployed, nullptr);
  ASSERT_FALSE(stowed_frame.empty);
  // An equal scale and origin in both poses mean a pixel shows the same spot of the vessel in
  // either picture, which the comparison by x and y below depends on.
  EXPECT_EQ(stowed_frame.scale, deployed_frame.scale);
  EXPECT_EQ(stowed_frame.z_origin, deployed_frame.z_origin);
  EXPECT_EQ(stowed_frame.y_origin, deployed_frame.y_origin);

  // Reads the unposed vertices of group 0 and keeps the smallest z, which is the rear. Starting
  // from infinity lets the first vertex replace it.
  double hull_rear = kInf;
  for (const MeshVertex& v : mesh_->groups[0].vertices) hull_rear = std::min(hull_rear, v.pos.z);
  const double rear_x = stowed_frame.PictureX(hull_rear);
  const double pipe_end_x = stowed_frame.PictureX(-2.0 - 1.02);
  int changed = 0, stowed_orange = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t before = stowed->Pixel(x, y), after = deployed->Pixel(x, y);
      stowed_orange += PipeColoured(before);
      if (before == after) continue;
      ++changed;
      // rear_x and pipe_end_x fall somewhere inside a pixel, so one pixel of slack is allowed at
      // either end.
      EXPECT_LT(x, rear_x + 1) << "changed ahead of the hull's rear at " << x << "," << y;
      EXPECT_GT(x, pipe_end_x - 1) << "changed behind the pipe's end at " << x << "," << y;
      EXPECT_TRUE(PipeColoured(after)) << std::hex << after << " at " << std::dec << x << "," << y;
    }
  }
  EXPECT_EQ(stowed_orange, 0) << "the stowed pipe shows";
  // The part out in the open: about 0.97 m of a 0.24 m wide pipe, less what the engines hide.
  const double open_area = (hull_rear - (-3.02)) * 0.24 * stowed_frame.scale * stowed_frame.scale;
  // The lower bound leaves room for the part hidden behind the engines, the upper one for pixels
  // along the pipe's edges.
  EXPECT_GT(changed, 0.5 * open_area);
  EXPECT_LT(changed, 1.1 * open_area);
}

TEST_F(VeltrixViews, SideViewFitsEveryPoseInsideThePicture) {
  for (double state : {0.0, 0.5, 1.0}) {
    SetPipe(state);
    // A wide, a tall and a very small picture, so that both the width and the height get to limit
    // the scale.
    for (const auto& size : {std::pair<int, int>{900, 400}, {200, 600}, {40, 30}}) {
      const SideViewFrame f = FitSideView(vessel_, size.first, size.second);
      for (unsigned g = 0; g < mesh_->groups.size(); ++g) {
        for (const MeshVertex& v : vessel_.PosedGroup(0, g)) {
          EXPECT_GE(f.PictureX(v.pos.z), 0);
          EXPECT_LE(f.PictureX(v.pos.z), size.first);
          EXPECT_GE(f.PictureY(v.pos.y), 0);
          EXPECT_LE(f.PictureY(v.pos.y), size.second);
        }
      }
    }
  }
}

TEST_F(VeltrixViews, SideViewWithoutAMeshSaysSo) {
  vessel_.meshes[0].mesh = nullptr;  // as when the mesh failed to load
  // The slot with no mesh comes first, since clearing the list afterwards cannot be undone within
  // this loop.
  for (bool with_slot : {true, false}) {
    if (!with_slot) vessel_.meshes.clear();
    const std::unique_ptr<Surface> s = RenderSideView(vessel_, 400, 300);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(FitSideView(vessel_, 400, 300).empty);
    const std::uint32_t background = s->Pixel(200, 280);
    // Text across the middle, and nothing else below the title.
    int middle = 0, elsewhere = 0;
    // Skips the title's 60 rows. The band from 130 to 169 lies around the middle row, 150, where
    // the message is expected.
    for (int y = 60; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        if (s->Pixel(x, y) == background) continue;
        (y >= 130 && y < 170 ? middle : elsewhere) += 1;
      }
    }
    EXPECT_GT(middle, 100) << with_slot;
    EXPECT_EQ(elsewhere, 0) << with_slot;
  }
}

TEST_F(VeltrixViews, SideViewRejectsSizesOutOfRange) {
  const int sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}, {kMaxViewSide + 1, 10}, {10, kMaxViewSide + 1}};
  for (const auto& s : sizes) EXPECT_EQ(RenderSideView(vessel_, s[0], s[1]), nullptr) << s[0] << "x" << s[1];
  // 1 x 1 is the smallest size accepted and leaves hardly any room for margins or a title, yet it
  // still has to give a picture.
  const std::unique_ptr<Surface> one = RenderSideView(vessel_, 1, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->width(), 1);
}

// Meshes no module should make, but a file can hold: each gives a picture without a fault.
TEST(SideView, OddMeshesDrawWithoutFault) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    std::vector<unsigned> triangles;
  } cases[] = {
      {"one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2}},
      {"flat along z", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2}},
      {"indices out of range", {{0, 0, 0}, {0, 1, 2}}, {0, 1, 7, 4000000000u, 0, 1}},
      {"a NaN corner", {{0, 0, 0}, {0, kNaN, 2}, {0, 1, kInf}, {0, 1, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 1}},
      {"far out", {{0, 1e150, -1e150}, {0, -1e150, 1e150}, {0, 1e150, 1e150}}, {0, 1, 2}},
      {"no triangles", {{0, 0, 0}}, {}},
      {"trailing index", {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    Mesh mesh;
    MeshGroup group;
    for (const Vec3& p : c.points) group.vertices.push_back(MeshVertex{p, 0, 0});
    group.triangles = c.triangles;
    mesh.groups.push_back(group);
    Simulation sim{SimulationOptions{}};
    Vessel vessel("odd", "odd");
    VesselMesh m;
    // The vessel points at the local mesh, which is declared earlier and so outlives it.
    m.mesh = &mesh;
    m.offset = Vec3{0, 0, 3};
    vessel.meshes.push_back(m);
    const std::unique_ptr<Surface> s = RenderSideView(vessel, 120, 90);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->width(), 120) << c.name;
    const SideViewFrame f = FitSideView(vessel, 120, 90);
    // An extent of zero or a corner that is NaN or infinite would carry into a plain division and
    // give an infinite or NaN scale; isfinite rejects both.
    EXPECT_TRUE(std::isfinite(f.scale) && f.scale > 0) << c.name;
  }
}

// -------------------------------------------------------------------------------------- cockpit view

TEST(CockpitCamera, ProjectAndRayAgree) {
  // The axis has length 3 on purpose: the depths checked below are in metres, so they come out
  // right only if the camera normalises it.
  CockpitCamera camera(Vec3{0.5, -1, 2}, Vec3{0, 0, 3}, 40, 640, 480);
  EXPECT_NEAR(camera.FovY(), 40, 1e-9);
  const Vec3 points[] = {{0.5, -1, 3}, {1.5, 0, 4}, {-3, 2, 12}, {0.5, -1.3, 2.01}};
  for (const Vec3& p : points) {
    const Projection pr = camera.Project(p);
    ASSERT_TRUE(pr.in_front);
    EXPECT_NEAR(pr.depth, p.z - 2, 1e-12);
    // Ray undoes Project: the ray through a point's pixel has to lead back to the point. Both
    // directions have length 1, so a dot product of 1 means they agree.
    const ViewRay ray = camera.Ray(pr.u, pr.v);
    EXPECT_NEAR(Length(ray.dir), 1, 1e-12);
    const Vec3 to = Normalized(p - camera.eye);
    EXPECT_NEAR(Dot(ray.dir, to), 1, 1e-12) << p.x << " " << p.y << " " << p.z;
  }
  // The axis through the picture's middle, +x to the right and +y up.
  const Projection ahead = camera.Project({0.5, -1, 5});
  EXPECT_DOUBLE_EQ(ahead.u, 320);
  EXPECT_DOUBLE_EQ(ahead.v, 240);
  // Pixel v grows downwards, so a point higher in space gets a smaller v.
  EXPECT_GT(camera.Project({0.6, -1, 5}).u, 320);
  EXPECT_LT(camera.Project({0.5, -0.9, 5}).v, 240);
  // The top edge of the picture is half the field of view above the axis.
  EXPECT_NEAR(camera.Project({0.5, -1 + 3 * std::tan(20 * 3.14159265358979 / 180), 5}).v, 0, 1e-9);
  // The eye itself has depth 0, by which nothing can be divided, and the last point has a good
  // depth but a NaN for x; both have to be refused like points behind.
  for (const Vec3& behind : {Vec3{0.5, -1, 2}, Vec3{0.5, -1, 1}, Vec3{9, 9, -5}, Vec3{kNaN, 0, 5}}) {
    EXPECT_FALSE(camera.Project(behind).in_front);
  }
}

TEST(CockpitCamera, OddAxesStillGiveAnOrthonormalFrame) {
  // A zero or NaN axis gives no direction, and an axis along y is parallel to the usual up vector,
  // so their cross product is zero and another has to be chosen.
  for (const Vec3& axis : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -2, 0}, Vec3{kNaN, 0, 1}, Vec3{1, 1, 1}}) {
    CockpitCamera c(Vec3{}, axis, 40, 100, 100);
    EXPECT_NEAR(Length(c.forward), 1, 1e-12);
    EXPECT_NEAR(Length(c.up), 1, 1e-12);
    EXPECT_NEAR(Length(c.right), 1, 1e-12);
    EXPECT_NEAR(Dot(c.forward, c.up), 0, 1e-12);
    EXPECT_NEAR(Dot(c.forward, c.right), 0, 1e-12);
    EXPECT_NEAR(Dot(c.up, c.right), 0, 1e-12);
  }
}

TEST_F(VeltrixViews, CameraKeepsTheAxisAndHoldsEveryHotSpot) {
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
  EXPECT_EQ(camera.forward.z, 1);
  EXPECT_EQ(camera.width, 800);
  EXPECT_EQ(camera.height, 600);
  double left = kInf, right = -kInf, top = kInf, bottom = -kInf;
  for (const HotSpot& h : VeltrixHotSpots()) {
    const Projection p = camera.Project(h.centre);
    ASSERT_TRUE(p.in_front) << h.id;
    // A length at a given depth shrinks by focal / depth, so this is the spot's radius in pixels.
    const double r = camera.focal * h.radius / p.depth;
    left = std::min(left, p.u - r);
    right = std::max(right, p.u + r);
    top = std::min(top, p.v - r);
    bottom = std::max(bottom, p.v + r);
  }
  // The whole discs, not just their centres, keep a margin of 5 percent: 40 to 760 across and 30
  // to 570 down.
  EXPECT_GE(left, 0.05 * 800);
  EXPECT_LE(right, 0.95 * 800);
  EXPECT_GE(top, 0.05 * 600);
  EXPECT_LE(bottom, 0.95 * 600);
  // Filling the picture's width, the tighter side here.
  EXPECT_GT(right - left, 0.8 * 800);
}

TEST_F(VeltrixViews, PickingAtEachHotSpotGivesItsId) {
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
  ASSERT_EQ(VeltrixHotSpots().size(), 31u);
  for (const HotSpot& h : VeltrixHotSpots()) {
    const Projection p = camera.Project(h.centre);
    ASSERT_TRUE(p.in_front) << h.id;
    EXPECT_EQ(PickClickArea(cockpit_, camera, p.u, p.v), h.id);
    // The middle of the pixel the centre falls in, as a mouse click would give.
    EXPECT_EQ(PickClickArea(cockpit_, camera, std::floor(p.u) + 0.5, std::floor(p.v) + 0.5), h.id);
    // The direction is passed without normalising it, straight from the eye to the centre, and has
    // to give the same id as the pixel does.
    EXPECT_EQ(PickAlongRay(cockpit_, camera.eye, h.centre - camera.eye), h.id);
  }
}

TEST_F(VeltrixViews, PickingBetweenAreasGivesNothing) {
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
  // Points halfway between neighbours: -0.2085 is the mean of the rows at -0.217 and -0.200, so it
  // lies 8.5 mm from either in y alone, more than their radius of 5 mm.
  const Vec3 between[] = {
      {0, -0.174, 1.944},         // between the middle button columns
      {-0.204, -0.2085, 1.9345},  // between two buttons of a column
      {0.0185, -0.2475, 1.9275},  // between keys 1 and 4
      {0.358, -0.1, 1.93},        // below the pump switch
      {-0.15, -0.05, 1.95},       // above the left buttons
  };
  for (const Vec3& p : between) {
    const Projection pr = camera.Project(p);
    ASSERT_TRUE(pr.in_front);
    EXPECT_EQ(PickClickArea(cockpit_, camera, pr.u, pr.v), 0) << p.x << " " << p.y;
  }
  // These are pixels, not metres: two corners, a point near the top and a NaN. An id of 0 stands
  // for no hit.
  for (const auto& uv : {std::pair<double, double>{0, 0}, {799.5, 599.5}, {400, 40}, {kNaN, 300}}) {
    EXPECT_EQ(PickClickArea(cockpit_, camera, uv.first, uv.second), 0) << uv.first << "," << uv.second;
  }
}

TEST(PickAlongRay, NearestAlongTheRayWins) {
  struct Spot {
    // With set left false, the area is registered but gets no hot spot, and the ray has to pass it
    // by.
    int id;
    Vec3 centre;
    double radius;
    bool set = true;
  };
  // The order is decided where the ray enters a sphere, not by its centre: the big one at 7 with
  // radius 3 is entered at 4, before the small one at 5 with radius 0.1, entered at 4.9. Touching
  // at a distance equal to the radius counts as a hit, 1.001 against 1 does not. Of two equal
  // spheres the one registered first wins, so a later one has to be strictly nearer.
  struct Case {
    const char* name;
    std::vector<Spot> spots;
    Vec3 origin, dir;
    int want;
  } cases[] = {
      {"nearer declared last", {{1, {0, 0, 9}, 1}, {2, {0, 0, 4}, 1}}, {0, 0, 0}, {0, 0, 1}, 2},
      {"nearer declared first", {{2, {0, 0, 4}, 1}, {1, {0, 0, 9}, 1}}, {0, 0, 0}, {0, 0, 1}, 2},
      {"a big one's surface is nearer", {{1, {0, 0, 5}, 0.1}, {2, {0, 0, 7}, 3}}, {0, 0, 0}, {0, 0, 1}, 2},
      {"from inside a sphere", {{1, {0, 0, 2}, 0.5}, {2, {0, 0, 0.2}, 1}}, {0, 0, 0}, {0, 0, 1}, 2},
      {"behind the origin", {{1, {0, 0, -4}, 1}}, {0, 0, 0}, {0, 0, 1}, 0},
      {"grazing", {{1, {0, 1, 5}, 1}}, {0, 0, 0}, {0, 0, 1}, 1},
      {"just missing", {{1, {0, 1.001, 5}, 1}}, {0, 0, 0}, {0, 0, 1}, 0},
      {"direction not unit", {{1, {3, 0, 4}, 0.1}}, {0, 0, 0}, {3000, 0, 4000}, 1},
      {"equal spheres: the first", {{5, {0, 0, 4}, 1}, {3, {0, 0, 4}, 1}}, {0, 0, 0}, {0, 0, 1}, 5},
      {"no hot spot set", {{1, {0, 0, 4}, 1, false}}, {0, 0, 0}, {0, 0, 1}, 0},
      {"zero radius", {{1, {0, 0, 4}, 0}}, {0, 0, 0}, {0, 0, 1}, 0},
      {"NaN radius", {{1, {0, 0, 4}, kNaN}}, {0, 0, 0}, {0, 0, 1}, 0},
      {"zero direction", {{1, {0, 0, 0}, 1}}, {0, 0, 0}, {0, 0, 0}, 0},
      {"NaN direction", {{1, {0, 0, 4}, 1}}, {0, 0, 0}, {kNaN, 0, 1}, 0},
      {"infinite origin", {{1, {0, 0, 4}, 1}}, {0, 0, -kInf}, {0, 0, 1}, 0},
      {"none", {}, {0, 0, 0}, {0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    Cockpit cockpit;
    for (const Spot& s : c.spots) {
      cockpit.RegisterClickArea(s.id, 0, 0);
      // The result is not checked, because the cases with a radius of zero or NaN care just about
      // what is picked afterwards.
      if (s.set) cockpit.SetHotSpot(s.id, s.centre, s.radius);
    }
    EXPECT_EQ(PickAlongRay(cockpit, c.origin, c.dir), c.want) << c.name;
  }
}

// A closed box around the eye with its fronts outwards, and a red square ahead facing the eye: only
// back-face culling lets the square be seen.
TEST(CockpitMap, HullAroundTheEyeDoesNotHideThePanel) {
  Mesh mesh;
  MeshGroup box;
  box.color[0] = box.color[1] = box.color[2] = 200;
  // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (2, -2, 2),
  // and face {4, 5, 7, 6} is the side at z = 2.
  for (int i = 0; i < 8; ++i) {
    box.vertices.push_back(MeshVertex{{i & 1 ? 2.0 : -2.0, i & 2 ? 2.0 : -2.0, i & 4 ? 2.0 : -2.0}, 0, 0});
  }
  // Each face as seen from outside runs clockwise.
  const unsigned faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    box.triangles.insert(box.triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  }
  MeshGroup panel;
  panel.color[0] = 255;
  panel.color[1] = panel.color[2] = 0;
  // Seen from the eye at the origin looking along +z: top-left, top-right, bottom-right runs clockwise.
  panel.vertices = {{{-0.5, 0.5, 1}, 0, 0}, {{0.5, 0.5, 1}, 0, 0}, {{0.5, -0.5, 1}, 0, 0}, {{-0.5, -0.5, 1}, 0, 0}};
  panel.triangles = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back(box);
  mesh.groups.push_back(panel);
  // The box's own faces really do face outwards by the mesh convention.
  for (size_t t = 0; t < mesh.groups[0].triangles.size(); t += 3) {
    const auto& v = mesh.groups[0].vertices;
    const auto& tri = mesh.groups[0].triangles;
    const Vec3 a = v[tri[t]].pos, b = v[tri[t + 1]].pos, c = v[tri[t + 2]].pos;
    // The box is centred on the origin, so a corner's position points outwards and an outward
    // normal has a positive dot product with it. For triangle 0, 2, 3 the normal is (0, 0, -16),
    // and with (-2, -2, -2) that gives 32.
    ASSERT_GT(Dot(Cross(b - a, c - a), a), 0) << t / 3;
  }
  Simulation sim{SimulationOptions{}};
  Vessel vessel("box", "box");
  VesselMesh m;
  m.mesh = &mesh;
  vessel.meshes.push_back(m);
  Cockpit cockpit;
  // At 60 degrees over 150 rows the focal length is about 130 pixels, so the square reaches 65
  // pixels from the middle, from x = 35 to 165. The samples at x = 5 and x = 195 fall outside it.
  const CockpitCamera camera(vessel, 60, 200, 150);
  const std::unique_ptr<Surface> s = RenderCockpitMap(vessel, cockpit, camera);
  ASSERT_NE(s, nullptr);
  const std::uint32_t middle = s->Pixel(100, 75);
  EXPECT_GT(middle & 0xFF, 150u);
  // The box is grey with 200 in all three channels, so no green or blue here proves that the panel
  // is what is seen.
  EXPECT_EQ(middle >> 8 & 0xFF, 0u);
  EXPECT_EQ(middle >> 16 & 0xFF, 0u);
  // Beyond the square there is nothing left to see: the box is culled from inside.
  const std::uint32_t background = s->Pixel(5, 75);
  EXPECT_EQ(background, s->Pixel(195, 100));
  EXPECT_NE(background, middle);
}

TEST(CockpitMap, GeometryBehindTheEyeIsClipped) {
  Mesh mesh;
  MeshGroup g;
  // A wall ahead crossing under the eye to behind it: the part in front must draw, without fault.
  g.vertices = {{{-1, -1, 3}, 0, 0}, {{1, -1, 3}, 0, 0}, {{1, -1, -3}, 0, 0}, {{-1, -1, -3}, 0, 0}};
  g.triangles = {0, 1, 2, 0, 2, 3};
  mesh.groups.push_back(g);
  // The floor's fronts face up: check that by the convention, so the eye above sees them.
  const Vec3 n = Cross(g.vertices[1].pos - g.vertices[0].pos, g.vertices[2].pos - g.vertices[0].pos);
  // The edges (2, 0, 0) and (2, 0, -6) give the normal (0, 12, 0). A floor facing down would be
  // culled and the test would say nothing about clipping.
  ASSERT_GT(n.y, 0);
  Simulation sim{SimulationOptions{}};
  Vessel vessel("floor", "floor");
  VesselMesh m;
  m.mesh = &mesh;
  vessel.meshes.push_back(m);
  Cockpit cockpit;
  // At 90 degrees over 100 rows the focal length is 50, so the far edge, 3 m ahead and 1 m down,
  // falls on v = 66.7. Row 95 is well below that and row 40 above the horizon at 50. The near
  // corners have negative depth, and projecting them without clipping would flip them over.
  const CockpitCamera camera(vessel, 90, 100, 100);
  const std::unique_ptr<Surface> s = RenderCockpitMap(vessel, cockpit, camera);
  ASSERT_NE(s, nullptr);
  // Below the horizon the floor, above it the background.
  EXPECT_NE(s->Pixel(50, 95), s->Pixel(50, 40));
  EXPECT_EQ(s->Pixel(50, 40), s->Pixel(90, 40));
}

TEST_F(VeltrixViews, CockpitMapMarksEveryHotSpotOnThePanel) {
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
  const std::unique_ptr<Surface> map = RenderCockpitMap(vessel_, cockpit_, camera);
  Cockpit bare;
  // The same camera and mesh without any areas, so a pixel that differs between the two pictures
  // comes from a mark.
  const std::unique_ptr<Surface> mesh_only = RenderCockpitMap(vessel_, bare, camera);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(mesh_only, nullptr);
  Vessel empty("empty", "empty");
  const std::uint32_t background = RenderCockpitMap(empty, bare, camera)->Pixel(400, 300);
  for (const HotSpot& h : VeltrixHotSpots()) {
    const Projection p = camera.Project(h.centre);
    const int u = static_cast<int>(p.u), v = static_cast<int>(p.v);
    // The panel is seen where the spot is: the hull around the eye does not hide it.
    EXPECT_NE(mesh_only->Pixel(u, v), background) << h.id;
    // The ring is drawn at the spot's projected radius.
    const double r = camera.focal * h.radius / p.depth;
    int ring = 0;
    for (int k = 0; k < 16; ++k) {
      const double a = k * 3.14159265358979 / 8;
      const int x = static_cast<int>(std::floor(p.u + r * std::cos(a))), y = static_cast<int>(std::floor(p.v + r * std::sin(a)));
      // Samples 16 points around the circle, 22.5 degrees apart. Twelve are enough, since rounding
      // down to a pixel can miss a thin line.
      ring += map->Pixel(x, y) != mesh_only->Pixel(x, y);
    }
    EXPECT_GE(ring, 12) << h.id;
  }
}

TEST_F(VeltrixViews, CockpitMapWithoutAMeshStillMarksTheSpots) {
  vessel_.meshes.clear();
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
  const std::unique_ptr<Surface> map = RenderCockpitMap(vessel_, cockpit_, camera);
  ASSERT_NE(map, nullptr);
  const Projection p = camera.Project(cockpit_.FindClickArea(39)->centre);
  const double r = camera.focal * 0.01 / p.depth;
  // The left end of the ring is compared with a pixel at the picture's left edge, away from the
  // switch. The 0.01 above repeats the radius that VeltrixHotSpots gives id 39.
  EXPECT_NE(map->Pixel(static_cast<int>(p.u - r), static_cast<int>(p.v)), map->Pixel(2, 300));
  EXPECT_EQ(RenderCockpitMap(vessel_, cockpit_, CockpitCamera(vessel_, 40, 0, 600)), nullptr);
}

// ------------------------------------------------------------------------------- pictures for people

bool IsPng(const std::string& path) {
  const std::string data = vxtest::ReadText(path);
  // The literal holds no zero byte, so all 8 signature bytes are compared. Asking for more than 8
  // rejects a file that ends right after them.
  return data.size() > 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Writes what a user would open, for a person to look at: with VX_KEEP_SCRATCH=1 they stay in
// test-scratch/VeltrixViews.WritesThePictures-<pid>/views/{stowed,deployed}/.
TEST_F(VeltrixViews, WritesThePictures) {
  const std::string dir = vxtest::ScratchDir("views");
  std::string error;
  for (double state : {0.0, 1.0}) {
    SetPipe(state);
    const std::string sub = dir + (state == 0 ? "/stowed" : "/deployed");
    // The folder has to exist before WritePng opens a file in it; each state has its own, since
    // the picture's name is the same for both.
    ASSERT_TRUE(MakeDirectories(sub));
    const std::unique_ptr<Surface> side = RenderSideView(vessel_, 1000, 420);
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(WritePng(sub + "/VELTRIX-side.png", *side, &error)) << error;
    EXPECT_TRUE(IsPng(sub + "/VELTRIX-side.png"));
  }
  // Rendered once after the loop, with the pipe left deployed, and with no camera given, so the
  // default view is tried as well.
  const std::unique_ptr<Surface> vc = RenderCockpitMap(vessel_, cockpit_);
  ASSERT_NE(vc, nullptr);
  ASSERT_TRUE(WritePng(dir + "/VELTRIX-vc.png", *vc, &error)) << error;
  EXPECT_TRUE(IsPng(dir + "/VELTRIX-vc.png"));
}

}  // namespace
}  // namespace sim
