/*
 * Checks the VXMESH 1 text format, the loading of meshes with their textures, and the geometry of
 * one shipped mesh. The first part parses strings and pins the line and words of each error; the
 * second writes files to a scratch directory and loads them back. The last part loads the data
 * mesh once for its whole suite and measures it against fixed positions and pixel rectangles.
 * Those tests pick groups and textures by index, so reordering either in the mesh breaks them.
 */
#include "sim/world/mesh.h"

#include <gtest/gtest.h>

#include "sim/files/file_util.h"
#include "tests/fixtures/test_files.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>


namespace sim {
namespace {

// Each texture line starts with its number, counted from 1, and each group with its index, counted
// from 0. A blank line, a CRLF ending, a tab and trailing comments are mixed in, and all have to
// be accepted.
const char kGoodMesh[] =
    "# a comment before the header\n"
    "VXMESH 1\n"
    "TEXTURES 2\n"
    "1 a/one.ppm\n"
    "2 two-2_b.ppm   # trailing comment\n"
    "\n"
    "GROUPS 2\n"
    "GROUP 0 first\n"
    "TEXTURE 2\n"
    "COLOR 1 2 255\n"
    "VERTICES 3\r\n"
    "0 0 0 0 0\n"
    "\t1.5  -2 +3e-1 1 0.25\n"
    "0 1 0 0 1\n"
    "TRIANGLES 1\n"
    "0 1 2\n"
    "GROUP 1 empty\n"
    "TEXTURE 0\n"
    "COLOR 0 0 0\n"
    "VERTICES 0\n"
    "TRIANGLES 0\n";

// TEXTURE 2 is kept as written, so it names texture_files[1]. A vertex line holds a position and
// then u and v: "1.5 -2 +3e-1 1 0.25" gives z = 0.3, u = 1 and v = 0.25.
TEST(ParseMesh, ReadsEveryField) {
  Mesh mesh;
  MeshError error;
  ASSERT_TRUE(ParseMesh(kGoodMesh, &mesh, &error)) << error.line << ": " << error.message;
  ASSERT_EQ(mesh.texture_files.size(), 2u);
  EXPECT_EQ(mesh.texture_files[0], "a/one.ppm");
  EXPECT_EQ(mesh.texture_files[1], "two-2_b.ppm");
  ASSERT_EQ(mesh.textures.size(), 2u);
  EXPECT_EQ(mesh.textures[0], nullptr);  // files are not read by the parser
  ASSERT_EQ(mesh.groups.size(), 2u);
  const MeshGroup& g = mesh.groups[0];
  EXPECT_EQ(g.name, "first");
  EXPECT_EQ(g.texture, 2);
  EXPECT_EQ(g.color[0], 1);
  EXPECT_EQ(g.color[1], 2);
  EXPECT_EQ(g.color[2], 255);
  ASSERT_EQ(g.vertices.size(), 3u);
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.x, 1.5);
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.y, -2);
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.z, 0.3);
  EXPECT_DOUBLE_EQ(g.vertices[1].u, 1);
  EXPECT_DOUBLE_EQ(g.vertices[1].v, 0.25);
  EXPECT_EQ(g.triangles, (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(mesh.groups[1].name, "empty");
  EXPECT_TRUE(mesh.groups[1].vertices.empty());
  EXPECT_TRUE(mesh.groups[1].triangles.empty());
}

// With no newline at the end, "GROUPS 0" has to be read as a full line all the same.
TEST(ParseMesh, AcceptsEmptyLists) {
  Mesh mesh;
  MeshError error;
  EXPECT_TRUE(ParseMesh("VXMESH 1\nTEXTURES 0\nGROUPS 0", &mesh, &error)) << error.message;
  EXPECT_TRUE(mesh.groups.empty());
  EXPECT_TRUE(mesh.textures.empty());
}

// One rejected text with the 1-based line and a piece of the message expected for it. The
// description also serves as the test's name.
struct BadMesh {
  const char* what;
  std::string text;
  int line;
  const char* message_part;  // a word the message must contain
};

const std::string kHead = "VXMESH 1\nTEXTURES 1\n1 t.ppm\nGROUPS 1\nGROUP 0 g\n";  // lines 1-5
// Built from kHead during start-up, so it has to stay below it: objects in one source file are
// initialised in the order they are defined.
const std::string kHeadToVertices = kHead + "TEXTURE 1\nCOLOR 1 2 3\nVERTICES 3\n";  // lines 6-8
const std::string kVertices = "0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n";                  // lines 9-11

// Makes GoogleTest print a row by its description instead of its bytes.
void PrintTo(const BadMesh& bad, std::ostream* os) { *os << bad.what; }

class ParseMeshRejects : public ::testing::TestWithParam<BadMesh> {};

// The mesh holds one texture name before the call, so a parser that cleared or half filled it
// before failing would be noticed.
TEST_P(ParseMeshRejects, WithLine) {
  const BadMesh& bad = GetParam();
  Mesh mesh;
  mesh.texture_files.push_back("kept.ppm");
  MeshError error;
  EXPECT_FALSE(ParseMesh(bad.text, &mesh, &error));
  EXPECT_EQ(error.line, bad.line) << error.message;
  EXPECT_NE(error.message.find(bad.message_part), std::string::npos) << error.message;
  // A failed parse leaves the mesh as it was.
  ASSERT_EQ(mesh.texture_files.size(), 1u);
  EXPECT_EQ(mesh.texture_files[0], "kept.ppm");
  EXPECT_TRUE(mesh.groups.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseMeshRejects,
    ::testing::Values(
        BadMesh{"empty text", "", 1, "VXMESH"},
        BadMesh{"only comments", "# x\n\n# y\n", 4, "VXMESH"},
        BadMesh{"other magic", "VXMESH2 1\n", 1, "VXMESH"},
        BadMesh{"other version", "VXMESH 2\n", 1, "VXMESH"},
        BadMesh{"extra token on header", "VXMESH 1 1\n", 1, "VXMESH"},
        BadMesh{"no texture count", "VXMESH 1\nTEXTURES\n", 2, "TEXTURES"},
        BadMesh{"negative texture count", "VXMESH 1\nTEXTURES -1\n", 2, "TEXTURES"},
        BadMesh{"too many textures", "VXMESH 1\nTEXTURES 1025\n", 2, "TEXTURES"},
        BadMesh{"texture count overflows", "VXMESH 1\nTEXTURES 99999999999999999999\n", 2, "TEXTURES"},
        BadMesh{"textures out of order", "VXMESH 1\nTEXTURES 2\n2 a.ppm\n", 3, "\"1 path\""},
        BadMesh{"texture without path", "VXMESH 1\nTEXTURES 1\n1\n", 3, "path"},
        BadMesh{"texture list cut short", "VXMESH 1\nTEXTURES 2\n1 a.ppm\n", 4, "missing"},
        BadMesh{"texture path goes up", "VXMESH 1\nTEXTURES 1\n1 ../a.ppm\n", 3, "not allowed"},
        BadMesh{"texture path deeper up", "VXMESH 1\nTEXTURES 1\n1 x/../../a.ppm\n", 3, "not allowed"},
        BadMesh{"texture path absolute", "VXMESH 1\nTEXTURES 1\n1 /etc/a.ppm\n", 3, "not allowed"},
        BadMesh{"texture path backslash", "VXMESH 1\nTEXTURES 1\n1 a\\b.ppm\n", 3, "not allowed"},
        BadMesh{"texture path drive", "VXMESH 1\nTEXTURES 1\n1 C:/a.ppm\n", 3, "not allowed"},
        BadMesh{"texture path empty part", "VXMESH 1\nTEXTURES 1\n1 a//b.ppm\n", 3, "not allowed"},
        BadMesh{"texture path is a folder", "VXMESH 1\nTEXTURES 1\n1 a/\n", 3, "not allowed"},
        BadMesh{"absurd group count", "VXMESH 1\nTEXTURES 0\nGROUPS 2000000\n", 3, "GROUPS"},
        BadMesh{"group index not its position", "VXMESH 1\nTEXTURES 0\nGROUPS 1\nGROUP 1 g\n", 4, "GROUP 0"},
        BadMesh{"group without name", "VXMESH 1\nTEXTURES 0\nGROUPS 1\nGROUP 0\n", 4, "GROUP 0"},
        BadMesh{"group list cut short", "VXMESH 1\nTEXTURES 0\nGROUPS 1\n", 4, "GROUP 0"},
        BadMesh{"texture beyond the list", kHead + "TEXTURE 2\n", 6, "TEXTURE"},
        BadMesh{"negative texture", kHead + "TEXTURE -1\n", 6, "TEXTURE"},
        BadMesh{"colour too bright", kHead + "TEXTURE 0\nCOLOR 1 256 3\n", 7, "0 to 255"},
        BadMesh{"colour of two values", kHead + "TEXTURE 0\nCOLOR 1 2\n", 7, "COLOR"},
        BadMesh{"colour of words", kHead + "TEXTURE 0\nCOLOR red 2 3\n", 7, "0 to 255"},
        BadMesh{"absurd vertex count", kHead + "TEXTURE 0\nCOLOR 1 2 3\nVERTICES 1000001\n", 8, "VERTICES"},
        BadMesh{"vertex count not a number", kHead + "TEXTURE 0\nCOLOR 1 2 3\nVERTICES 3x\n", 8, "VERTICES"},
        BadMesh{"vertex of four numbers", kHeadToVertices + "0 0 0 0\n", 9, "vertex"},
        BadMesh{"vertex of six numbers", kHeadToVertices + "0 0 0 0 0 0\n", 9, "vertex"},
        BadMesh{"vertex not a number", kHeadToVertices + "0 0 zero 0 0\n", 9, "vertex"},
        BadMesh{"vertex with trailing junk", kHeadToVertices + "0 0 0.5x 0 0\n", 9, "vertex"},
        BadMesh{"vertex infinite", kHeadToVertices + "0 inf 0 0 0\n", 9, "finite"},
        BadMesh{"vertex not a number value", kHeadToVertices + "0 0 0 nan 0\n", 9, "finite"},
        BadMesh{"vertex out of double range", kHeadToVertices + "1e999 0 0 0 0\n", 9, "finite"},
        BadMesh{"vertex with a NUL byte", kHeadToVertices + std::string("0 0 0\0 0 0\n", 11), 9, "vertex"},
        BadMesh{"vertex list cut short", kHeadToVertices + "0 0 0 0 0\n", 10, "vertex 1 missing"},
        BadMesh{"vertex list runs into triangles", kHeadToVertices + "0 0 0 0 0\nTRIANGLES 0\n", 10, "vertex"},
        BadMesh{"no triangle count", kHeadToVertices + kVertices, 12, "TRIANGLES"},
        BadMesh{"absurd triangle count", kHeadToVertices + kVertices + "TRIANGLES 1000001\n", 12, "TRIANGLES"},
        BadMesh{"index past the vertices", kHeadToVertices + kVertices + "TRIANGLES 1\n0 1 3\n", 13, "index"},
        BadMesh{"negative index", kHeadToVertices + kVertices + "TRIANGLES 1\n0 -1 2\n", 13, "index"},
        BadMesh{"fractional index", kHeadToVertices + kVertices + "TRIANGLES 1\n0 1.0 2\n", 13, "index"},
        BadMesh{"index huge", kHeadToVertices + kVertices + "TRIANGLES 1\n0 1 4294967296\n", 13, "index"},
        BadMesh{"triangle of two indices", kHeadToVertices + kVertices + "TRIANGLES 1\n0 1\n", 13, "triangle"},
        BadMesh{"triangle list cut short", kHeadToVertices + kVertices + "TRIANGLES 2\n0 1 2", 14, "missing"},
        BadMesh{"index into no vertices",
                kHead + "TEXTURE 0\nCOLOR 1 2 3\nVERTICES 0\nTRIANGLES 1\n0 0 0\n", 10, "index"},
        BadMesh{"text after the last group", kHeadToVertices + kVertices + "TRIANGLES 0\nGROUP 1 extra\n", 13,
                "after the last group"}),
    [](const ::testing::TestParamInfo<BadMesh>& info) {
      // Names have to be unique and made of letters, digits and underscores, so other characters
      // become underscores: "texture path is a folder" gives "texture_path_is_a_folder".
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Stops at each byte short of the full text. A prefix may still be a whole mesh, as when just the
// last newline is gone, so the test looks at the error only when the parse fails.
TEST(ParseMesh, EveryPrefixOfAGoodMeshFailsCleanlyOrParses) {
  const std::string text = kGoodMesh;
  // Counts one line past the final newline, 22 for the 21 lines here, since that is where missing
  // text is reported.
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (size_t n = 0; n < text.size(); ++n) {
    Mesh mesh;
    MeshError error;
    if (!ParseMesh(text.substr(0, n), &mesh, &error)) {
      EXPECT_GE(error.line, 1) << n;
      EXPECT_LE(error.line, lines) << n;
      EXPECT_FALSE(error.message.empty()) << n;
    }
  }
}

// The error pointer is optional in both outcomes, while a null mesh makes the call fail with a
// message.
TEST(ParseMesh, NullMeshOrErrorIsSafe) {
  MeshError error;
  EXPECT_FALSE(ParseMesh(kGoodMesh, nullptr, &error));
  EXPECT_FALSE(error.message.empty());
  Mesh mesh;
  EXPECT_FALSE(ParseMesh("VXMESH 3", &mesh, nullptr));
  EXPECT_TRUE(ParseMesh(kGoodMesh, &mesh, nullptr));
}

// ---------------------------------------------------------------------------------------- LoadMesh

class TempDataDir : public ::testing::Test {
 protected:
  // Builds the layout LoadMesh expects, Meshes beside Textures, in a directory of the test's own.
  void SetUp() override {
    dir_ = vxtest::ScratchDirForCurrentTest();
    std::filesystem::create_directories(dir_ + "/Meshes/sub");
    std::filesystem::create_directories(dir_ + "/Textures");
  }
  // The path is relative to the scratch directory, and its folder must exist already. The file is
  // closed when the statement ends, so it can be read at once.
  void Write(const std::string& relative, const std::string& content) {
    std::ofstream(dir_ + "/" + relative, std::ios::binary) << content;
  }
  std::string dir_;
};

// The mesh loads although two of its three textures cannot be read. Their slots stay null rather
// than being removed, so texture numbers in the groups still point to the right place.
TEST_F(TempDataDir, TextureFailuresLeaveNullSlots) {
  Write("Meshes/sub/m.msh",
        "VXMESH 1\nTEXTURES 3\n1 good.ppm\n2 missing.ppm\n3 bad.ppm\nGROUPS 0\n");
  Write("Textures/good.ppm", std::string("P6 2 1 255\n") + "\x01\x02\x03\x04\x05\x06");
  // The header promises 2 x 1 pixels, which is 6 bytes, but only one follows.
  Write("Textures/bad.ppm", "P6 2 1 255\n\x01");
  std::string error;
  std::unique_ptr<Mesh> mesh = LoadMesh(dir_, "sub/m", &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->name, "sub/m");
  ASSERT_EQ(mesh->textures.size(), 3u);
  ASSERT_NE(mesh->textures[0], nullptr);
  EXPECT_EQ(mesh->textures[0]->width(), 2);
  // The second pixel is the bytes 04 05 06. Red sits in the low byte, so they read back as
  // 0x060504.
  EXPECT_EQ(mesh->textures[0]->Pixel(1, 0), 0x060504u);
  EXPECT_EQ(mesh->textures[1], nullptr);
  EXPECT_EQ(mesh->textures[2], nullptr);
}

TEST_F(TempDataDir, ParseErrorNamesFileAndLine) {
  Write("Meshes/m.msh", "VXMESH 1\nTEXTURES 0\nGROUPS x\n");
  std::string error;
  EXPECT_EQ(LoadMesh(dir_, "m", &error), nullptr);
  EXPECT_NE(error.find("Meshes/m.msh:3:"), std::string::npos) << error;
}

TEST_F(TempDataDir, MissingFileIsAnError) {
  std::string error;
  EXPECT_EQ(LoadMesh(dir_, "nothing", &error), nullptr);
  EXPECT_NE(error.find("Meshes/nothing.msh"), std::string::npos) << error;
}

// Takes the parameter through WithParamInterface, since the fixture already has testing::Test as a
// base and TestWithParam would add another.
class LoadMeshRejectsName : public TempDataDir, public ::testing::WithParamInterface<const char*> {};

// The good mesh at escape.msh matters: if "../escape" were opened, it would load and the test
// would fail. Asking for "not allowed" in the message also tells a refused name from a file that
// was not found.
TEST_P(LoadMeshRejectsName, BeforeOpeningAnything) {
  // Good meshes where the names with ".." would lead, and one the plain name reaches.
  Write("Meshes/sub/m.msh", "VXMESH 1\nTEXTURES 0\nGROUPS 0\n");
  Write("escape.msh", "VXMESH 1\nTEXTURES 0\nGROUPS 0\n");
  std::string error;
  ASSERT_NE(LoadMesh(dir_, "sub/m", &error), nullptr) << error;
  EXPECT_EQ(LoadMesh(dir_, GetParam(), &error), nullptr);
  EXPECT_NE(error.find("not allowed"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Table, LoadMeshRejectsName,
                         ::testing::Values("", "../escape", "sub/../../escape", "..", "/tmp/x", "C:/x",
                                           "c:x", "sub\\m", "sub/m.msh", "sub/./m", "sub//m", "sub/", "su b/m",
                                           "sub/m\n", "%2e%2e/escape", "~/m"));

// ------------------------------------------------------------------------------------ the data mesh

class DataMesh : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one mesh and must not change
  // it.
  static void SetUpTestSuite() {
    std::string error;
    // release() gives up the unique_ptr's ownership to the static pointer, which TearDownTestSuite
    // deletes.
    mesh_ = LoadMesh(sim::ProgramDirectory() + "/data", "tormuk/veltrix", &error).release();
    ASSERT_NE(mesh_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  // at() throws when the mesh has too few groups, so a test that runs without
  // HasTheGroupsAndTextures still does not read past the end.
  static const MeshGroup& Group(size_t i) { return mesh_->groups.at(i); }
  static Mesh* mesh_;
};
Mesh* DataMesh::mesh_ = nullptr;

// Starts inside out, with lo above hi, so the first vertex sets both corners. A group without
// vertices leaves it that way.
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

// The texture sizes leave room for the pixel rectangles used further down: the readout ones reach
// 255 x 48 within 256 x 64, the label ones 255 x 100 within 256 x 128. Indices 4 and 5 are
// textures 5 and 6 in the groups' own numbering.
TEST_F(DataMesh, HasTheGroupsAndTextures) {
  ASSERT_GE(mesh_->groups.size(), 14u);
  EXPECT_NE(Group(13).name.find("pipe"), std::string::npos) << Group(13).name;
  ASSERT_GE(mesh_->textures.size(), 6u);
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

// Smaller z is further back. Moved back by 1.02 from about -2.0, the end lies near -3.02, beyond
// the required -1.8 - 1.0 = -2.8.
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

// Equal lowest and highest z mean that the quad is flat and upright at 2.067. It is a square of
// side 0.205 centred on the x and y axes.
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
  // Three indices make a triangle. Writing t + 2 < size() avoids subtracting from an unsigned
  // size, which would wrap around for an empty group.
  for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    const Vec3 a = g.vertices[g.triangles[t]].pos, b = g.vertices[g.triangles[t + 1]].pos,
               c = g.vertices[g.triangles[t + 2]].pos;
    // For a = (0,0,2), b = (0,1,2), c = (1,0,2) the cross product is (0,0,-1) and eye - a is
    // (0,0,-0.42), so the result is 0.42 and the triangle passes. Swapping two corners flips the
    // sign, and a triangle without area gives 0; both fail.
    EXPECT_GT(Dot(Cross(b - a, c - a), eye - a), 0) << g.name << " triangle " << t / 3;
  }
}

TEST_F(DataMesh, CockpitFacesTheEye) {
  for (size_t i : {4, 5, 6, 7, 8, 9, 10, 11}) ExpectFacesEye(Group(i));
}

// Groups 6 and 7 are the left and right screens. Each centre is midway between its columns:
// (-0.204 - 0.054) / 2 = -0.129. The 0.005 margin equals the radius that
// EveryHotSpotHasAButtonQuad gives the column buttons, so a screen may not overlap them.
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

// Matches in both directions: each spot needs a quad of the right place and size, and no quad may
// be left over. The spots number 4 * 6 + 6 + 1 = 31, so the group must have 124 vertices.
TEST_F(DataMesh, EveryHotSpotHasAButtonQuad) {
  struct Spot {
    double x, y, z, radius;
  };
  std::vector<Spot> spots;
  // Pairs of y and z, one for each button row; all four columns share them.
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
    // Four consecutive vertices make one quad, so the check relies on vertices not being shared
    // between buttons.
    for (size_t q = 0; q < buttons.vertices.size(); q += 4) {
      Vec3 centre{};
      for (size_t k = 0; k < 4; ++k) centre += buttons.vertices[q + k].pos * 0.25;
      const double corner = Length(buttons.vertices[q].pos - centre);
      // A square whose half side is the radius has its corners at radius * sqrt(2): 0.0071 for
      // 0.005 and 0.0141 for 0.01. The tolerance of 0.001 keeps the two sizes apart.
      if (Length(centre - Vec3{s.x, s.y, s.z}) < 0.003 && std::fabs(corner - s.radius * std::sqrt(2.0)) < 0.001) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << s.x << " " << s.y << " " << s.z;
    matched += found;
  }
  // Counts matched spots, not quads. Spots lie at least 0.017 apart, so one quad within 0.003
  // cannot serve two of them, and an extra quad makes the totals differ.
  EXPECT_EQ(matched * 4, buttons.vertices.size()) << "every quad belongs to a hot spot";
}

// The texture rectangle (left, top, right, bottom in pixels) that a group's coordinates cover.
struct PixelRect {
  // Begins inverted, like Box, so that the first vertex sets all four sides.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

// Looks at the vertices from first up to first + count and scales u by the width and v by the
// height. With a width of 256, u = 1/256 is pixel 1; v grows downward from the top row.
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
  // A strip is 6 quads of 4 vertices, so strip 2 starts at vertex 48 and must span rows 50 to 75.
  // Its right edge is 1 + 6 * 25 = 151, well short of the 255 where the rectangle ends.
  for (int strip = 0; strip < 4; ++strip) {
    const PixelRect r = Covered(labels, *mesh_->textures[5], strip * 24, 24);
    EXPECT_NEAR(r.left, rects[strip][0], 1e-3) << strip;
    EXPECT_NEAR(r.top, rects[strip][1], 1e-3) << strip;
    EXPECT_NEAR(r.right, rects[strip][0] + 6 * 25, 1e-3) << strip;  // six label slots 25 px wide
    EXPECT_NEAR(r.bottom, rects[strip][3], 1e-3) << strip;
  }
}

// The plate has to cover both readout rectangles, rows 1 to 34 and 35 to 48 in columns 155 to 255.
// It may show a little of the frame, but at the top and right it must stay within about half a
// pixel of the texture's edge.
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

// The rectangles leave out their right and bottom edges, so neighbouring label rows can share a
// boundary such as 25.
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
                        {&labels, 1, 25, 255, 50}, {&labels, 1, 50, 255, 75}, {&labels, 1, 75, 255, 100}};
  for (const Case& c : cases) {
    const std::uint32_t inside = c.texture->Pixel(c.left, c.top);
    for (int y = c.top; y < c.bottom; ++y) {
      for (int x = c.left; x < c.right; ++x) {
        // Compares with the top left pixel. The fatal form of the check stops at the first pixel
        // that differs instead of reporting thousands.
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
