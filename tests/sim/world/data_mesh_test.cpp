#include "sim/world/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/files/file_util.h"
#include "tests/fixtures/mesh_text.h"

// The mesh the add-on ships, as the build puts it beside the program.

namespace sim {
namespace {

// ------------------------------------------------------------------------------------ the data mesh

class DataMesh : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    mesh_ = LoadMesh(sim::ProgramDirectory(), "tormuk/veltrix", &error).release();
    ASSERT_NE(mesh_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static const MeshGroup& Group(size_t i) { return mesh_->groups.at(i); }
  static Mesh* mesh_;
};
Mesh* DataMesh::mesh_ = nullptr;

// Written as text again and read back, the mesh is the same: the reader keeps every field of the file.
TEST_F(DataMesh, ReadsBackTheSameFromItsText) {
  Mesh again;
  MeshError error;
  ASSERT_TRUE(ParseMesh(vxtest::MeshText(*mesh_), &again, &error)) << error.line << ": " << error.message;
  EXPECT_EQ(vxtest::MeshDifference(*mesh_, again), "");
  size_t triangles = 0;
  for (const MeshGroup& g : again.groups) triangles += g.triangles.size() / 3;
  EXPECT_EQ(triangles, 648u);  // as the generator reports it
}

// Every vertex carries a unit normal on the front side of the triangles that use it.
TEST_F(DataMesh, NormalsPointOutOfTheFronts) {
  for (const MeshGroup& g : mesh_->groups) {
    for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
      const Vec3 a = g.vertices[g.triangles[t]].pos, b = g.vertices[g.triangles[t + 1]].pos,
                 c = g.vertices[g.triangles[t + 2]].pos;
      const Vec3 front = Cross(b - a, c - a);
      for (size_t k = 0; k < 3; ++k) {
        const Vec3 n = g.vertices[g.triangles[t + k]].normal;
        ASSERT_NEAR(Length(n), 1.0, 1e-4) << g.name << " triangle " << t / 3;
        ASSERT_GT(Dot(n, front), 0) << g.name << " triangle " << t / 3;
      }
    }
  }
}

struct Box {
  Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
  Vec3 Centre() const { return (lo + hi) * 0.5; }
};

Box Bounds(const MeshGroup& g) {
  Box b;
  for (const MeshVertex& v : g.vertices) {
    b.lo = {std::min(b.lo.x, v.pos.x), std::min(b.lo.y, v.pos.y), std::min(b.lo.z, v.pos.z)};
    b.hi = {std::max(b.hi.x, v.pos.x), std::max(b.hi.y, v.pos.y), std::max(b.hi.z, v.pos.z)};
  }
  return b;
}

TEST_F(DataMesh, HasTheGroupsAndTextures) {
  const char* labels[] = {"hull",          "cockpit_window", "docking_port", "rcs_pods",     "panel",
                          "panel_buttons", "mfd0_screen",    "mfd1_screen",  "mfd_labels",   "pump_readout",
                          "hud",           "cockpit_floor",  "antenna",      "transfer_pipe"};
  ASSERT_EQ(mesh_->groups.size(), 14u);
  for (size_t g = 0; g < 14; ++g) {
    EXPECT_EQ(Group(g).name, labels[g]) << g;
    // Every group names its material and texture; its material is its own.
    EXPECT_EQ(Group(g).material, static_cast<int>(g + 1)) << g;
    EXPECT_EQ(mesh_->materials.at(g).name, labels[g]) << g;
  }
  EXPECT_EQ(mesh_->texture_files,
            (std::vector<std::string>{"tormuk/hull.dds", "tormuk/window.dds", "tormuk/dock.dds", "tormuk/pipe.dds",
                                      "tormuk/panel.dds", "tormuk/labels.dds"}));
  // The module paints textures 5 and 6.
  EXPECT_EQ(mesh_->texture_dynamic, (std::vector<bool>{false, false, false, false, true, true}));
  ASSERT_EQ(mesh_->textures.size(), 6u);
  for (size_t i = 0; i < mesh_->textures.size(); ++i) EXPECT_NE(mesh_->textures[i], nullptr) << i + 1;
  ASSERT_NE(mesh_->textures[4], nullptr);
  EXPECT_GE(mesh_->textures[4]->width(), 256);
  EXPECT_GE(mesh_->textures[4]->height(), 64);
  ASSERT_NE(mesh_->textures[5], nullptr);
  EXPECT_GE(mesh_->textures[5]->width(), 256);
  EXPECT_GE(mesh_->textures[5]->height(), 128);
  for (const MeshGroup& g : mesh_->groups) {
    EXPECT_FALSE(g.triangles.empty()) << g.name;
  }
}

TEST_F(DataMesh, PipeIsStowedInsideTheHull) {
  const Box b = Bounds(Group(13));
  EXPECT_NEAR(b.lo.z, -2.0, 0.05);
  EXPECT_NEAR(b.hi.z, -0.9, 0.05);
  EXPECT_NEAR(b.hi.x, 0.12, 0.01);
  EXPECT_NEAR(b.lo.y, -0.12, 0.01);
  // Deployed, 1.02 m further back, its end is well behind the docking port face at z = -1.8.
  EXPECT_LT(b.lo.z - 1.02, -1.8 - 1.0);
  // The rear of the hull covers the stowed end.
  EXPECT_LT(Bounds(Group(0)).lo.z, b.lo.z);
}

// The craft has no main engine: nothing but the docking port and the pipe stands out behind the hull,
// and the attitude thrusters' pods sit at the four points they act through, on the x and y axes.
TEST_F(DataMesh, NoEngineBehindTheHullOnlyThrusterPodsOnItsSides) {
  const double rear = Bounds(Group(0)).lo.z;
  for (size_t g = 0; g < mesh_->groups.size(); ++g) {
    if (g == 2 || g == 13) continue;
    EXPECT_GE(Bounds(Group(g)).lo.z, rear - 1e-9) << Group(g).name;
  }
  const MeshGroup& pods = Group(3);
  ASSERT_EQ(pods.vertices.size() % 8, 0u);  // boxes, eight corners each
  std::vector<Vec3> centres;
  for (size_t first = 0; first < pods.vertices.size(); first += 8) {
    Vec3 centre{};
    for (size_t k = 0; k < 8; ++k) centre += pods.vertices[first + k].pos * 0.125;
    centres.push_back(centre);
  }
  const Vec3 expected[] = {{-2.3, 0, 0}, {2.3, 0, 0}, {0, -1.7, 0}, {0, 1.7, 0}};
  ASSERT_EQ(centres.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_LT(Length(centres[i] - expected[i]), 1e-9) << i;
}

TEST_F(DataMesh, HudQuadFacesTheEye) {
  const MeshGroup& hud = Group(10);
  const Box b = Bounds(hud);
  EXPECT_NEAR(b.Centre().x, 0, 1e-4);
  EXPECT_NEAR(b.Centre().y, 0, 1e-4);
  EXPECT_NEAR(b.lo.z, 2.067, 1e-4);
  EXPECT_NEAR(b.hi.z, 2.067, 1e-4);
  EXPECT_NEAR(b.hi.x - b.lo.x, 0.205, 1e-4);
  EXPECT_NEAR(b.hi.y - b.lo.y, 0.205, 1e-4);
}

// The normal (j - i) x (k - i) of every triangle points toward the eye.
void ExpectFacesEye(const MeshGroup& g) {
  const Vec3 eye{0, 0, 1.58};
  for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    const Vec3 a = g.vertices[g.triangles[t]].pos, b = g.vertices[g.triangles[t + 1]].pos,
               c = g.vertices[g.triangles[t + 2]].pos;
    EXPECT_GT(Dot(Cross(b - a, c - a), eye - a), 0) << g.name << " triangle " << t / 3;
  }
}

TEST_F(DataMesh, CockpitFacesTheEye) {
  for (size_t i : {4, 5, 6, 7, 8, 9, 10, 11}) ExpectFacesEye(Group(i));
}

TEST_F(DataMesh, ScreensSitBetweenTheirButtonColumns) {
  const double centre_x[2] = {-0.129, 0.129};
  const double columns[2][2] = {{-0.204, -0.054}, {0.054, 0.204}};
  for (int d = 0; d < 2; ++d) {
    const Box b = Bounds(Group(6 + d));
    EXPECT_NEAR(b.Centre().x, centre_x[d], 0.002) << d;
    EXPECT_GT(b.lo.x, columns[d][0] + 0.005) << d;
    EXPECT_LT(b.hi.x, columns[d][1] - 0.005) << d;
    EXPECT_NEAR(b.lo.y, -0.235, 0.005) << d;
    EXPECT_NEAR(b.hi.y, -0.115, 0.005) << d;
    EXPECT_NEAR(b.Centre().z, 1.94, 0.01) << d;
    EXPECT_GT(b.hi.z, b.lo.z + 0.02) << "the screen slopes back as it rises";
  }
}

TEST_F(DataMesh, EveryHotSpotHasAButtonQuad) {
  struct Spot {
    double x, y, z, radius;
  };
  std::vector<Spot> spots;
  const double rows[6][2] = {{-0.217, 1.932}, {-0.200, 1.937}, {-0.183, 1.942},
                             {-0.166, 1.946}, {-0.148, 1.951}, {-0.131, 1.956}};
  for (double x : {-0.204, -0.054, 0.054, 0.204}) {
    for (const auto& r : rows) spots.push_back({x, r[0], r[1], 0.005});
  }
  for (double x : {-0.132, -0.111, -0.088, 0.125, 0.148, 0.169}) spots.push_back({x, -0.2475, 1.9275, 0.01});
  spots.push_back({0.358, -0.005, 1.912, 0.01});

  const MeshGroup& buttons = Group(5);
  ASSERT_EQ(buttons.vertices.size() % 4, 0u);
  size_t matched = 0;
  for (const Spot& s : spots) {
    bool found = false;
    for (size_t q = 0; q < buttons.vertices.size(); q += 4) {
      Vec3 centre{};
      for (size_t k = 0; k < 4; ++k) centre += buttons.vertices[q + k].pos * 0.25;
      const double corner = Length(buttons.vertices[q].pos - centre);
      if (Length(centre - Vec3{s.x, s.y, s.z}) < 0.003 && std::fabs(corner - s.radius * std::sqrt(2.0)) < 0.001) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << s.x << " " << s.y << " " << s.z;
    matched += found;
  }
  EXPECT_EQ(matched * 4, buttons.vertices.size()) << "every quad belongs to a hot spot";
}

// The texture rectangle (left, top, right, bottom in pixels) that a group's coordinates cover.
struct PixelRect {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

PixelRect Covered(const MeshGroup& g, const Surface& texture, size_t first, size_t count) {
  PixelRect r;
  for (size_t i = first; i < first + count; ++i) {
    const MeshVertex& v = g.vertices.at(i);
    r.left = std::min(r.left, v.u * texture.width());
    r.right = std::max(r.right, v.u * texture.width());
    r.top = std::min(r.top, v.v * texture.height());
    r.bottom = std::max(r.bottom, v.v * texture.height());
  }
  return r;
}

TEST_F(DataMesh, LabelStripsMapTheLabelRectangles) {
  const MeshGroup& labels = Group(8);
  EXPECT_EQ(labels.texture, 6);
  ASSERT_EQ(labels.vertices.size(), 4u * 6 * 4);  // four strips of six label quads
  // Each strip shows the part of its rectangle where the painter puts labels, centred 25 px apart.
  const double rects[4][4] = {{1, 1, 255, 25}, {1, 25, 255, 50}, {1, 50, 255, 75}, {1, 75, 255, 100}};
  for (int strip = 0; strip < 4; ++strip) {
    const PixelRect r = Covered(labels, *mesh_->textures[5], strip * 24, 24);
    EXPECT_NEAR(r.left, rects[strip][0], 1e-3) << strip;
    EXPECT_NEAR(r.top, rects[strip][1], 1e-3) << strip;
    EXPECT_NEAR(r.right, rects[strip][0] + 6 * 25, 1e-3) << strip;  // six label slots 25 px wide
    EXPECT_NEAR(r.bottom, rects[strip][3], 1e-3) << strip;
  }
}

TEST_F(DataMesh, ReadoutPlateShowsBothRectanglesNearThePumpSwitch) {
  const MeshGroup& readout = Group(9);
  EXPECT_EQ(readout.texture, 5);
  const PixelRect r = Covered(readout, *mesh_->textures[4], 0, readout.vertices.size());
  EXPECT_LE(r.left, 155);
  EXPECT_LE(r.top, 1);
  EXPECT_GE(r.right, 255);
  EXPECT_GE(r.bottom, 48);
  EXPECT_GT(r.top, -0.5);
  EXPECT_LT(r.right, 256.5);
  EXPECT_LT(Length(Bounds(readout).Centre() - Vec3{0.358, -0.005, 1.912}), 0.15);
}

TEST_F(DataMesh, TextureRectanglesAreDarkInsideAndFramed) {
  const Surface& panel = *mesh_->textures[4];
  const Surface& labels = *mesh_->textures[5];
  auto dark = [](std::uint32_t c) { return (c & 0xFF) < 40 && (c >> 8 & 0xFF) < 40 && (c >> 16 & 0xFF) < 40; };
  auto brightness = [](std::uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF); };
  struct Case {
    const Surface* texture;
    int left, top, right, bottom;
  };
  const Case cases[] = {{&panel, 155, 1, 255, 34}, {&panel, 155, 35, 255, 48}, {&labels, 1, 1, 255, 25},
                        {&labels, 1, 25, 255, 50}, {&labels, 1, 50, 255, 75},  {&labels, 1, 75, 255, 100}};
  for (const Case& c : cases) {
    const std::uint32_t inside = c.texture->Pixel(c.left, c.top);
    for (int y = c.top; y < c.bottom; ++y) {
      for (int x = c.left; x < c.right; ++x) {
        ASSERT_EQ(c.texture->Pixel(x, y), inside) << "plain inside at " << x << "," << y;
      }
    }
    EXPECT_TRUE(dark(inside));
    // The frame just left of the rectangle stands out from its inside.
    EXPECT_GT(brightness(c.texture->Pixel(c.left - 1, (c.top + c.bottom) / 2)), brightness(inside) + 200);
  }
}

}  // namespace
}  // namespace sim
