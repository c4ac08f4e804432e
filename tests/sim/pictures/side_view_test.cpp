// The side view of a vessel with its animations applied, on the real VELTRIX mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/pictures/side_view.h"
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
  EXPECT_EQ(stowed_frame.scale, deployed_frame.scale);
  EXPECT_EQ(stowed_frame.z_origin, deployed_frame.z_origin);
  EXPECT_EQ(stowed_frame.y_origin, deployed_frame.y_origin);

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
      EXPECT_LT(x, rear_x + 1) << "changed ahead of the hull's rear at " << x << "," << y;
      EXPECT_GT(x, pipe_end_x - 1) << "changed behind the pipe's end at " << x << "," << y;
      EXPECT_TRUE(PipeColoured(after)) << std::hex << after << " at " << std::dec << x << "," << y;
    }
  }
  EXPECT_EQ(stowed_orange, 0) << "the stowed pipe shows";
  // The part out in the open: about 0.97 m of a 0.24 m wide pipe, less what the engines hide.
  const double open_area = (hull_rear - (-3.02)) * 0.24 * stowed_frame.scale * stowed_frame.scale;
  EXPECT_GT(changed, 0.5 * open_area);
  EXPECT_LT(changed, 1.1 * open_area);
}

TEST_F(VeltrixViews, SideViewFitsEveryPoseInsideThePicture) {
  for (double state : {0.0, 0.5, 1.0}) {
    SetPipe(state);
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
  for (bool with_slot : {true, false}) {
    if (!with_slot) vessel_.meshes.clear();
    const std::unique_ptr<Surface> s = RenderSideView(vessel_, 400, 300);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(FitSideView(vessel_, 400, 300).empty);
    const std::uint32_t background = s->Pixel(200, 280);
    // Text across the middle, and nothing else below the title.
    int middle = 0, elsewhere = 0;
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
  const std::unique_ptr<Surface> one = RenderSideView(vessel_, 1, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->width(), 1);
}

// A plate made at one pose paints every other as the plate made at that pose does, on one reused
// depth store, whatever order the poses come in.
TEST_F(VeltrixViews, SideViewPlatePaintsEveryPoseAsAPlateMadeThere) {
  constexpr int kW = 800, kH = 400;
  SetPipe(0);
  const std::unique_ptr<SideViewPlate> plate = SideViewPlate::Make(vessel_, kW, kH);
  ASSERT_NE(plate, nullptr);
  std::vector<std::uint8_t> pixels(kW * kH * 4), fresh(kW * kH * 4);
  std::vector<double> depths, fresh_depths;
  for (double state : {1.0, 0.3, 0.0, 0.7, 1.0}) {
    SetPipe(state);
    ASSERT_TRUE(plate->Fits(vessel_));
    plate->Paint(plate->Pose(vessel_), pixels.data(), &depths);
    const std::unique_ptr<SideViewPlate> here = SideViewPlate::Make(vessel_, kW, kH);
    here->Paint(here->Pose(vessel_), fresh.data(), &fresh_depths);
    EXPECT_TRUE(pixels == fresh) << "at " << state;
  }
  // The pipe moved: the frames differ.
  SetPipe(0);
  plate->Paint(plate->Pose(vessel_), fresh.data(), &depths);
  EXPECT_FALSE(pixels == fresh);

  // What it was made from changes: it no longer fits.
  Vessel renamed("OTHER", "VELTRIX");
  renamed.meshes.push_back(vessel_.meshes[0]);
  EXPECT_FALSE(plate->Fits(renamed));
  vessel_.meshes[0].offset = Vec3{0, 0.5, 0};
  EXPECT_FALSE(plate->Fits(vessel_));
  vessel_.meshes[0].offset = Vec3{};
  EXPECT_TRUE(plate->Fits(vessel_));
  vessel_.animations.clear();
  EXPECT_FALSE(plate->Fits(vessel_));
}

// Groups an animation moves are painted apart from the rest, yet the picture is the one every
// triangle drawn in order gives: at equal depths the earlier triangle keeps the pixel whichever part
// it is in. A soup of overlapping triangles at three depths (ties everywhere), drawn with no group
// moving and again with some groups "moving" by nothing, gives the same pixels.
TEST(SideView, MovingGroupsComposeAsIfDrawnInOrder) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> across(-1, 1);
  std::uniform_int_distribution<int> depth(0, 2), channel(0, 255);
  Mesh mesh;
  for (int g = 0; g < 6; ++g) {
    MeshGroup group;
    for (int i = 0; i < 60; ++i) {
      const double x = 0.5 * depth(random);  // a triangle at one depth: its pixels tie with others'
      group.vertices.push_back(MeshVertex{Vec3{x, across(random), across(random)}, 0, 0});
    }
    for (unsigned i = 0; i < 60; ++i) group.triangles.push_back(i);
    for (auto& c : group.color) c = static_cast<std::uint8_t>(channel(random));
    mesh.groups.push_back(group);
  }
  Simulation sim{SimulationOptions{}};
  Vessel still("soup", "soup"), moving("soup", "soup");
  for (Vessel* v : {&still, &moving}) {
    VesselMesh m;
    m.mesh = &mesh;
    m.offset = Vec3{0, 0.25, 1};
    v->meshes.push_back(m);
  }
  UINT moved[] = {1, 3, 4};
  const MGROUP_TRANSLATE nowhere(0, moved, 3, _V(0, 0, 0));
  Animation anim;
  auto component = std::make_unique<AnimationComponent>();
  component->transform = &nowhere;
  anim.components.push_back(std::move(component));
  anim.state = 0.5;
  moving.animations.push_back(std::move(anim));

  for (const auto& size : {std::pair<int, int>{800, 400}, {173, 91}}) {
    const std::unique_ptr<Surface> a = RenderSideView(still, size.first, size.second);
    const std::unique_ptr<Surface> b = RenderSideView(moving, size.first, size.second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int differ = 0;
    for (int y = 0; y < size.second; ++y) {
      for (int x = 0; x < size.first; ++x) differ += a->Pixel(x, y) != b->Pixel(x, y);
    }
    EXPECT_EQ(differ, 0) << size.first << "x" << size.second;
  }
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
    m.mesh = &mesh;
    m.offset = Vec3{0, 0, 3};
    vessel.meshes.push_back(m);
    const std::unique_ptr<Surface> s = RenderSideView(vessel, 120, 90);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->width(), 120) << c.name;
    const SideViewFrame f = FitSideView(vessel, 120, 90);
    EXPECT_TRUE(std::isfinite(f.scale) && f.scale > 0) << c.name;
  }
}

}  // namespace
}  // namespace sim
