// The eye view of the cockpit and picking by a ray from the eye point, on the real VELTRIX mesh and its
// hot spots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit.h"
#include "sim/cockpit/eye_view.h"
#include "sim/session/simulation.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/test_files.h"
#include "tests/fixtures/veltrix_views.h"

namespace sim {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using vxtest::HotSpot;
using vxtest::kPipeGroup;
using vxtest::PipeColoured;
using vxtest::VeltrixHotSpots;
using vxtest::VeltrixViews;

TEST(CockpitCamera, ProjectAndRayAgree) {
  CockpitCamera camera(Vec3{0.5, -1, 2}, Vec3{0, 0, 3}, 40, 640, 480);
  EXPECT_NEAR(camera.FovY(), 40, 1e-9);
  const Vec3 points[] = {{0.5, -1, 3}, {1.5, 0, 4}, {-3, 2, 12}, {0.5, -1.3, 2.01}};
  for (const Vec3& p : points) {
    const Projection pr = camera.Project(p);
    ASSERT_TRUE(pr.in_front);
    EXPECT_NEAR(pr.depth, p.z - 2, 1e-12);
    const ViewRay ray = camera.Ray(pr.u, pr.v);
    EXPECT_NEAR(Length(ray.dir), 1, 1e-12);
    const Vec3 to = Normalized(p - camera.eye);
    EXPECT_NEAR(Dot(ray.dir, to), 1, 1e-12) << p.x << " " << p.y << " " << p.z;
  }
  // The axis through the picture's middle, +x to the right and +y up.
  const Projection ahead = camera.Project({0.5, -1, 5});
  EXPECT_DOUBLE_EQ(ahead.u, 320);
  EXPECT_DOUBLE_EQ(ahead.v, 240);
  EXPECT_GT(camera.Project({0.6, -1, 5}).u, 320);
  EXPECT_LT(camera.Project({0.5, -0.9, 5}).v, 240);
  // The top edge of the picture is half the field of view above the axis.
  EXPECT_NEAR(camera.Project({0.5, -1 + 3 * std::tan(20 * 3.14159265358979 / 180), 5}).v, 0, 1e-9);
  for (const Vec3& behind : {Vec3{0.5, -1, 2}, Vec3{0.5, -1, 1}, Vec3{9, 9, -5}, Vec3{kNaN, 0, 5}}) {
    EXPECT_FALSE(camera.Project(behind).in_front);
  }
}

TEST(CockpitCamera, OddAxesStillGiveAnOrthonormalFrame) {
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
    const double r = camera.focal * h.radius / p.depth;
    left = std::min(left, p.u - r);
    right = std::max(right, p.u + r);
    top = std::min(top, p.v - r);
    bottom = std::max(bottom, p.v + r);
  }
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
    EXPECT_EQ(PickAlongRay(cockpit_, camera.eye, h.centre - camera.eye), h.id);
  }
}

TEST_F(VeltrixViews, PickingBetweenAreasGivesNothing) {
  const CockpitCamera camera = CockpitCamera::ForCockpit(vessel_, cockpit_);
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
  for (const auto& uv : {std::pair<double, double>{0, 0}, {799.5, 599.5}, {400, 40}, {kNaN, 300}}) {
    EXPECT_EQ(PickClickArea(cockpit_, camera, uv.first, uv.second), 0) << uv.first << "," << uv.second;
  }
}

TEST(PickAlongRay, NearestAlongTheRayWins) {
  struct Spot {
    int id;
    Vec3 centre;
    double radius;
    bool set = true;
  };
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
      if (s.set) cockpit.SetHotSpot(s.id, s.centre, s.radius);
    }
    EXPECT_EQ(PickAlongRay(cockpit, c.origin, c.dir), c.want) << c.name;
  }
}

// A closed box around the eye with its fronts outwards, and a red square ahead facing the eye: only
// back-face culling lets the square be seen.

}  // namespace
}  // namespace sim
