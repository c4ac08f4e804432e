// The cockpit map from the eye point, with every hot spot marked, and the pictures written for people.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/cockpit/cockpit.h"
#include "sim/pictures/cockpit_map.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"
#include "sim/world/mesh.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/test_files.h"
#include "tests/fixtures/veltrix_views.h"

namespace sim {
namespace {

using vxtest::HotSpot;
using vxtest::kPipeGroup;
using vxtest::PipeColoured;
using vxtest::VeltrixHotSpots;
using vxtest::VeltrixViews;

TEST(CockpitMap, HullAroundTheEyeDoesNotHideThePanel) {
  Mesh mesh;
  MeshGroup box;
  box.color[0] = box.color[1] = box.color[2] = 200;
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
    ASSERT_GT(Dot(Cross(b - a, c - a), a), 0) << t / 3;
  }
  Simulation sim{SimulationOptions{}};
  Vessel vessel("box", "box");
  VesselMesh m;
  m.mesh = &mesh;
  vessel.meshes.push_back(m);
  Cockpit cockpit;
  const CockpitCamera camera(vessel, 60, 200, 150);
  const std::unique_ptr<Surface> s = RenderCockpitMap(vessel, cockpit, camera);
  ASSERT_NE(s, nullptr);
  const std::uint32_t middle = s->Pixel(100, 75);
  EXPECT_GT(middle & 0xFF, 150u);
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
  ASSERT_GT(n.y, 0);
  Simulation sim{SimulationOptions{}};
  Vessel vessel("floor", "floor");
  VesselMesh m;
  m.mesh = &mesh;
  vessel.meshes.push_back(m);
  Cockpit cockpit;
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
      const int x = static_cast<int>(std::floor(p.u + r * std::cos(a))),
                y = static_cast<int>(std::floor(p.v + r * std::sin(a)));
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
  EXPECT_NE(map->Pixel(static_cast<int>(p.u - r), static_cast<int>(p.v)), map->Pixel(2, 300));
  EXPECT_EQ(RenderCockpitMap(vessel_, cockpit_, CockpitCamera(vessel_, 40, 0, 600)), nullptr);
}

// ------------------------------------------------------------------------------- pictures for people

bool IsPng(const std::string& path) {
  const std::string data = vxtest::ReadText(path);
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
    ASSERT_TRUE(MakeDirectories(sub));
    const std::unique_ptr<Surface> side = RenderSideView(vessel_, 1000, 420);
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(WritePng(sub + "/VELTRIX-side.png", *side, &error)) << error;
    EXPECT_TRUE(IsPng(sub + "/VELTRIX-side.png"));
  }
  const std::unique_ptr<Surface> vc = RenderCockpitMap(vessel_, cockpit_);
  ASSERT_NE(vc, nullptr);
  ASSERT_TRUE(WritePng(dir + "/VELTRIX-vc.png", *vc, &error)) << error;
  EXPECT_TRUE(IsPng(dir + "/VELTRIX-vc.png"));
}

}  // namespace
}  // namespace sim
