// The scene picture: vessels in the world frame, each at its position and attitude, from above and
// from the side.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/files/file_util.h"
#include "sim/files/host_items.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/scene_view.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"
#include "sim/world/angles.h"
#include "sim/world/mesh.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The VELTRIX hull reaches 2.3 m out along x but only 1.7 m along y, so a point 1.95 m out is on the
// hull along x and off it along y: a vessel banked by 90 degrees swaps the two.
constexpr double kOut = 1.95;

class SceneViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    mesh_ = LoadMesh(ProgramDirectory(), "tormuk/veltrix", &error);
    ASSERT_NE(mesh_, nullptr) << error;
  }
  void Place(Vessel& vessel, Vec3 pos, Vec3 attitude_degrees) {
    VesselMesh m;
    m.mesh = mesh_.get();
    vessel.meshes.push_back(m);
    vessel.mutable_state().pos = pos;
    vessel.mutable_state().rot = RotationFromEuler(attitude_degrees);
  }

  std::unique_ptr<Mesh> mesh_;
  Simulation sim_{SimulationOptions{}};
};

TEST_F(SceneViewTest, PlacesEachVesselAtItsPositionAndAttitude) {
  Vessel level("Level", "VELTRIX"), banked("Banked", "VELTRIX");
  Place(level, Vec3{0, 0, 0}, Vec3{0, 0, 0});
  Place(banked, Vec3{6, 2, 20}, Vec3{0, 0, 90});
  const std::vector<const Vessel*> vessels = {&level, &banked};
  constexpr int kW = 1000, kH = 700;
  const std::unique_ptr<Surface> scene = RenderScene(vessels, kW, kH);
  ASSERT_NE(scene, nullptr);
  const SceneFrame frame = FitScene(vessels, kW, kH);
  ASSERT_FALSE(frame.empty);
  auto top = [&](Vec3 p) {
    return scene->Pixel(static_cast<int>(frame.PictureX(p)), static_cast<int>(frame.TopPictureY(p)));
  };
  auto side = [&](Vec3 p) {
    return scene->Pixel(static_cast<int>(frame.PictureX(p)), static_cast<int>(frame.SidePictureY(p)));
  };

  // Halfway between the two there is nothing: the empty panel's colour, the same in both panels.
  const Vec3 between = (level.state().pos + banked.state().pos) * 0.5;
  const std::uint32_t empty = top(between);
  EXPECT_EQ(side(between), empty);

  struct Case {
    const Vessel* vessel;
    bool out_along_x;  // the hull reaches kOut along world x (seen from above), else along world y
  };
  for (const Case& c : {Case{&level, true}, Case{&banked, false}}) {
    const Vec3 pos = c.vessel->state().pos;
    const std::string name = c.vessel->name();
    // Just ahead of the centre, off the name and the position marker: the hull, in both panels.
    EXPECT_NE(top(pos + Vec3{0, 0, 0.4}), empty) << name;
    EXPECT_NE(side(pos + Vec3{0, 0, 0.4}), empty) << name;
    EXPECT_EQ(top(pos + Vec3{kOut, 0, 0.4}) != empty, c.out_along_x) << name;
    EXPECT_EQ(side(pos + Vec3{0, kOut, 0.4}) != empty, !c.out_along_x) << name;
  }
  // One scale for both: a metre along z is as long in the picture as a metre along x or y.
  EXPECT_GT(frame.scale, 10);
}

TEST_F(SceneViewTest, EmptyOrOutOfRangeScenes) {
  Vessel bare("Bare", "VELTRIX");
  EXPECT_TRUE(FitScene({&bare}, 800, 600).empty);
  EXPECT_NE(RenderScene({&bare}, 800, 600), nullptr);  // says "NO MESH"
  EXPECT_NE(RenderScene({}, 800, 600), nullptr);
  EXPECT_EQ(RenderScene({&bare}, 0, 600), nullptr);
  EXPECT_EQ(RenderScene({&bare}, 800, kMaxViewSide + 1), nullptr);
}

// Writes what a user would open, for a person to look at: test-scratch/.../scene.png.
TEST_F(SceneViewTest, WritesThePicture) {
  Vessel a("Tanker-1", "VELTRIX"), b("Tanker-2", "VELTRIX");
  Place(a, Vec3{0, 0, 0}, Vec3{0, 0, 0});
  Place(b, Vec3{1, 0, -9}, Vec3{0, 180, 20});
  const std::unique_ptr<Surface> scene = RenderScene({&a, &b}, 1000, 700);
  ASSERT_NE(scene, nullptr);
  const std::string path = vxtest::ScratchDirForCurrentTest() + "/scene.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, *scene, &error)) << error;
  EXPECT_EQ(vxtest::ReadText(path).compare(0, 4, "\x89PNG"), 0);
}

}  // namespace
}  // namespace sim
