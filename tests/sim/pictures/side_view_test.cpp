// The side view of a vessel with its animations applied, on the real VELTRIX mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
