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

}  // namespace
}  // namespace sim
