// The host's default HUD: its speed bar for any velocity a flight can hold.
#include "sim/cockpit/hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/session/simulation.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

int BarLength(const Surface& s) {
  int n = 0;
  for (int x = 0; x < s.width(); ++x) n += s.Pixel(x, s.height() - 2) != 0;
  return n;
}

TEST(DefaultHudTest, TheSpeedBarIsOnePixelAMetreASecondUpToTheWidth) {
  struct Case {
    double speed;
    int pixels;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{0, 0}, {10.7, 10}, {64, 64}, {1e300, 64}, {inf, 64}, {std::nan(""), 0}};
  Simulation simulation{SimulationOptions{}};
  Vessel vessel("hud", "hud");
  for (const Case& c : cases) {
    vessel.mutable_state().vel = Vec3{c.speed, 0, 0};
    Surface surface(64, 64);
    oapi::Sketchpad skp(&surface);
    HUDPAINTSPEC hps{64, 64, 32, 10, 1.0, 4};  // the marker well above the bar
    ASSERT_TRUE(DrawDefaultHud(vessel, 1, &hps, &skp));
    EXPECT_EQ(BarLength(surface), c.pixels) << c.speed;
  }
}

// The marker's centre and size come from whoever calls the base HUD: any int draws within the surface
// (the arms' ends once overflowed an int), and the repaint restores exactly what it drew.
TEST(DefaultHudTest, AnyMarkerDrawsWithinTheSurfaceAndIsRestored) {
  struct Case {
    int cx, cy, size;
    int lit;  // marker pixels on the 16x16 surface
  };
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  const Case cases[] = {{8, 8, 4, 17},     {8, 8, big, 31}, {big, 8, big, 16}, {small, 8, big, 0},
                        {8, big, big, 16}, {0, 0, 4, 9},    {-3, 8, 4, 2},     {8, 8, small, 17}};
  Vessel vessel("hud", "hud");
  for (const Case& c : cases) {
    Surface surface(16, 16);
    surface.KeepAsBackground();
    oapi::Sketchpad skp(&surface);
    HUDPAINTSPEC hps{16, 16, c.cx, c.cy, 1.0, c.size};
    ASSERT_TRUE(DrawDefaultHud(vessel, 1, &hps, &skp));
    int lit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) lit += surface.Pixel(x, y) != 0;
    EXPECT_EQ(lit, c.lit) << c.cx << "," << c.cy << " size " << c.size;
    surface.RestoreBackground(0, 0, 16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(surface.Pixel(x, y), 0u) << x << "," << y;
  }
}

}  // namespace
}  // namespace sim
