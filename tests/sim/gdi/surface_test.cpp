#include "sim/gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#ifndef _WIN32
#include "sim/gdi/native_dc.h"
#endif

namespace sim {
namespace {

// Gives pixel (x, y) the colour seed + x + 16 * y in all of B, G, R, A.
void Paint(Surface* s, int seed) {
  for (int y = 0; y < s->height(); ++y) {
    for (int x = 0; x < s->width(); ++x) {
      std::uint8_t* p = s->pixels() + (y * s->width() + x) * 4;
      const std::uint8_t v = static_cast<std::uint8_t>(seed + x + 16 * y);
      p[0] = p[1] = p[2] = p[3] = v;
    }
  }
}

TEST(Surface, StartsBlackWithItsSize) {
  Surface s(3, 2);
  EXPECT_EQ(s.width(), 3);
  EXPECT_EQ(s.height(), 2);
  ASSERT_NE(s.pixels(), nullptr);
  for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(s.pixels()[i], 0) << i;
}

TEST(Surface, InvalidSizesMakeAnEmptySurface) {
  const int sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {INT_MAX, INT_MAX}, {INT_MAX / 2, 3}};
  for (const auto& size : sizes) {
    Surface s(size[0], size[1]);
    EXPECT_EQ(s.width(), 0) << size[0] << "x" << size[1];
    EXPECT_EQ(s.height(), 0);
    EXPECT_EQ(s.Pixel(0, 0), 0u);
    s.KeepAsBackground();
    s.RestoreBackground(0, 0, 10, 10);  // nothing to do, and nothing to break
  }
}

TEST(Surface, PixelIsGdiColourAndZeroOutside) {
  Surface s(2, 2);
  std::uint8_t* p = s.pixels() + (1 * 2 + 0) * 4;  // (0, 1)
  p[0] = 0x11;                                     // B
  p[1] = 0x22;                                     // G
  p[2] = 0x33;                                     // R
  p[3] = 0x44;                                     // A, left out
  EXPECT_EQ(s.Pixel(0, 1), 0x00112233u);
  EXPECT_EQ(s.Pixel(1, 1), 0u);
  for (auto xy : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(2, 1), std::make_pair(0, 2)}) {
    EXPECT_EQ(s.Pixel(xy.first, xy.second), 0u) << xy.first << "," << xy.second;
  }
}

struct RestoreCase {
  int left, top, right, bottom;
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
  *os << "(" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << ")";
}

class RestoreBackground : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreBackground, OnlyWithinTheClippedRectangle) {
  const RestoreCase& c = GetParam();
  Surface s(7, 5);
  Paint(&s, 0);
  s.KeepAsBackground();
  Paint(&s, 100);
  s.RestoreBackground(c.left, c.top, c.right, c.bottom);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
      const std::uint8_t expected = static_cast<std::uint8_t>((inside ? 0 : 100) + x + 16 * y);
      const std::uint8_t* p = s.pixels() + (y * 7 + x) * 4;
      for (int k = 0; k < 4; ++k) ASSERT_EQ(p[k], expected) << x << "," << y << " byte " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreBackground,
                         ::testing::Values(RestoreCase{2, 1, 5, 3},    // inside
                                           RestoreCase{0, 0, 7, 5},    // all of it
                                           RestoreCase{-4, -3, 2, 2},  // over the top left
                                           RestoreCase{5, 3, 50, 40},  // over the bottom right
                                           RestoreCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                           RestoreCase{3, 0, 4, 5},      // one column
                                           RestoreCase{3, 3, 3, 4},      // empty width
                                           RestoreCase{5, 4, 2, 1},      // inverted
                                           RestoreCase{7, 0, 9, 5},      // right of it
                                           RestoreCase{-9, -9, 0, 0}));  // above left

TEST(Surface, RestoreWithoutBackgroundDoesNothing) {
  Surface s(4, 4);
  Paint(&s, 7);
  s.RestoreBackground(0, 0, 4, 4);
  EXPECT_EQ(s.pixels()[(2 * 4 + 3) * 4], 7 + 3 + 32);
}

TEST(Surface, KeptBackgroundIsACopy) {
  Surface s(2, 1);
  Paint(&s, 1);
  s.KeepAsBackground();
  Paint(&s, 50);
  s.KeepAsBackground();  // keeping again replaces the first copy
  Paint(&s, 90);
  s.RestoreBackground(0, 0, 2, 1);
  EXPECT_EQ(s.pixels()[4], 51);
}

// Restoring copies back only what writers said they touched; against a copy restored in full the
// whole surface must stay the same through drawing that overlaps, crosses the areas restored, outgrows
// the list of rectangles, and writes through pixels() or a device context without saying where.
TEST(Surface, RestoringOnlyWhatWasTouchedLeavesWhatAFullRestoreLeaves) {
  constexpr int kW = 41, kH = 29;
  Surface s(kW, kH);
  Paint(&s, 3);
  s.KeepAsBackground();
  std::vector<std::uint8_t> background(s.pixels(), s.pixels() + kW * kH * 4), model = background;
  unsigned seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int step = 0; step < 3000; ++step) {
    const int what = next(100);
    // Now and then all of it, which is what ends an unknown write.
    const bool all = what >= 95;
    const int l = all ? -1 : next(kW + 6) - 3, t = all ? 0 : next(kH + 6) - 3;
    const int r = all ? kW : l + next(kW / 2), b = all ? kH + 2 : t + next(kH / 2);
    const std::uint8_t ink = static_cast<std::uint8_t>(next(256));
    if (what < 55) {  // a writer saying where: it draws inside what it named
      std::uint8_t* p = s.PixelsToDraw(l, t, r, b);
      for (int y = std::max(t, 0); y < std::min(b, kH); ++y) {
        for (int x = std::max(l, 0); x < std::min(r, kW); ++x) {
          if (next(3) == 0) continue;
          const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 4 + next(4);
          p[at] = model[at] = ink;
        }
      }
    } else if (what < 56) {  // one that does not
      const std::size_t at = static_cast<std::size_t>(next(kW * kH * 4));
      s.pixels()[at] = model[at] = ink;
    } else if (what < 57) {
      s.DeviceContext();
    } else {
      s.RestoreBackground(l, t, r, b);
      for (int y = std::max(t, 0); y < std::min(b, kH); ++y) {
        for (int x = std::max(l, 0); x < std::min(r, kW); ++x) {
          const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 4;
          std::copy(background.begin() + at, background.begin() + at + 4, model.begin() + at);
        }
      }
    }
    const Surface& view = s;
    ASSERT_TRUE(std::equal(model.begin(), model.end(), view.pixels())) << "step " << step;
  }
}

#ifndef _WIN32
TEST(Surface, NativeDeviceContextStartsAsGdiDoes) {
  Surface s(2, 2);
  auto* dc = static_cast<NativeDc*>(s.DeviceContext());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->surface, &s);
  EXPECT_EQ(dc->font, nullptr);
  EXPECT_EQ(dc->color, 0u);
  EXPECT_EQ(dc->align, 0u);
  EXPECT_EQ(dc->bk_mode, 2);
  dc->color = 0xFF;
  EXPECT_EQ(s.DeviceContext(), dc) << "one context for the surface's life";
  EXPECT_EQ(static_cast<NativeDc*>(s.DeviceContext())->color, 0xFFu);
}
#endif

}  // namespace
}  // namespace sim
