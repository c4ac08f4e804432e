/*
 * Tests turning mesh text into a Mesh with ParseMesh, and finding a mesh by name below a data
 * directory, with its textures, with LoadMesh. One rich text is read field by field, written out
 * and read again, and cut at every length. A second, small text is damaged by With and Upto to
 * fill a table of rejects, each row giving the line and words the error must carry, so that table
 * depends on the small text's line numbers. The LoadMesh tests write their files into a scratch
 * directory first and then look at the mesh, the null texture slots or the error string.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/world/mesh.h"
#include "tests/fixtures/mesh_text.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// Mixes the forms the parser has to take: comments on their own line and after a value, one CRLF
// ending, a leading tab, doubled spaces, signed and exponent numbers, and vertices of 8, 6 and 3
// numbers. The second group has no LABEL and the last two put MATERIAL before or after TEXTURE, so
// the order of a group's head is free. ReadsEveryField checks values from this text one by one, so
// an edit here needs the same edit there.
const char kGoodMesh[] =
    "; a comment before the header\n"
    "MSHX1\n"
    "GROUPS 3\n"
    "LABEL first   ; trailing comment\n"
    "TEXTURE 2\n"
    "MATERIAL 1\n"
    "GEOM 3 1\r\n"
    "0 0 0 0 0 -1 0 0\n"
    "\t1.5  -2 +3e-1 0 1 0 1 0.25\n"
    "0 1 0 0 0 -1 0 1\n"
    "0 1 2\n"
    "MATERIAL 0\n"
    "TEXTURE 0\n"
    "GEOM 4 2\n"
    "0 0 0 1 0 0\n"
    "1 0 0\n"
    "1 1 0\n"
    "0 1 0\n"
    "0 1 2\n"
    "0 2 3\n"
    "LABEL empty\n"
    "MATERIAL 2\n"
    "TEXTURE 1\n"
    "GEOM 0 0\n"
    "MATERIALS 2\n"
    "metal\n"
    "glass\n"
    "MATERIAL metal\n"
    "1 0.5 0 1\n"
    "0.25 0.25 0.25 1\n"
    "0.1 0.1 0.1 1 20\n"
    "0 0 0 1\n"
    "MATERIAL glass\n"
    "0 0 1 0.5\n"
    "0 0 0 1\n"
    "0 0 0 1 0\n"
    "0 0 0 1\n"
    "TEXTURES 2\n"
    "tormuk\\hull.dds\n"
    "tormuk/panel.dds D\n";

TEST(ParseMesh, ReadsEveryField) {
  Mesh mesh;
  MeshError error;
  ASSERT_TRUE(ParseMesh(kGoodMesh, &mesh, &error)) << error.line << ": " << error.message;
  ASSERT_EQ(mesh.groups.size(), 3u);
  const MeshGroup& g = mesh.groups[0];
  EXPECT_EQ(g.name, "first");
  // Indices count from 1 in the file and are stored unchanged: 1 means materials[0], "metal", and
  // 0 means no entry of the list.
  EXPECT_EQ(g.material, 1);
  EXPECT_EQ(g.texture, 2);
  EXPECT_EQ(g.color[0], 255);  // the diffuse colour of its material
  // Diffuse green is 0.5, and 0.5 of 255 is 127.5, so a conversion that cut off the fraction would
  // give 127 here.
  EXPECT_EQ(g.color[1], 128);
  EXPECT_EQ(g.color[2], 0);
  ASSERT_EQ(g.vertices.size(), 3u);
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.x, 1.5);
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.y, -2);
  // Written as +3e-1, so both the plus sign and the exponent have to be understood.
  EXPECT_DOUBLE_EQ(g.vertices[1].pos.z, 0.3);
  EXPECT_DOUBLE_EQ(g.vertices[1].normal.y, 1);
  // The eight numbers are position, normal, then u and v; here the last two are 1 and 0.25.
  EXPECT_DOUBLE_EQ(g.vertices[1].u, 1);
  EXPECT_DOUBLE_EQ(g.vertices[1].v, 0.25);
  EXPECT_EQ(g.triangles, (std::vector<unsigned>{0, 1, 2}));

  const MeshGroup& short_lines = mesh.groups[1];  // vertices of 6 and of 3 numbers
  EXPECT_EQ(short_lines.name, "");
  EXPECT_EQ(short_lines.material, 0);
  EXPECT_EQ(short_lines.color[0], 160);  // the default material
  ASSERT_EQ(short_lines.vertices.size(), 4u);
  EXPECT_DOUBLE_EQ(short_lines.vertices[0].normal.x, 1);
  // This vertex line has 6 numbers, position and normal, so u keeps its zero.
  EXPECT_DOUBLE_EQ(short_lines.vertices[0].u, 0);
  EXPECT_DOUBLE_EQ(short_lines.vertices[2].pos.y, 1);
  // This one has 3 numbers, a position alone, and its normal is left at zero rather than worked
  // out from the triangles.
  EXPECT_DOUBLE_EQ(short_lines.vertices[2].normal.z, 0);
  // Triangles are stored flat, three indices each, so two triangles give six entries; the indices
  // count from 0 within the group's own vertices.
  EXPECT_EQ(short_lines.triangles, (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.groups[2].name, "empty");
  EXPECT_TRUE(mesh.groups[2].vertices.empty());

  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_EQ(mesh.materials[0].name, "metal");
  EXPECT_DOUBLE_EQ(mesh.materials[0].ambient[0], 0.25);
  EXPECT_DOUBLE_EQ(mesh.materials[0].specular[2], 0.1);
  EXPECT_DOUBLE_EQ(mesh.materials[0].specular_power, 20);
  EXPECT_DOUBLE_EQ(mesh.materials[1].diffuse[3], 0.5);

  // The backslash in the first name is turned into a slash, and the D after the second goes to
  // texture_dynamic instead of staying in the name.
  EXPECT_EQ(mesh.texture_files, (std::vector<std::string>{"tormuk/hull.dds", "tormuk/panel.dds"}));
  EXPECT_EQ(mesh.texture_dynamic, (std::vector<bool>{false, true}));
  // There is already one slot per listed file, so a group's texture index can be matched to a slot
  // before anything is loaded.
  ASSERT_EQ(mesh.textures.size(), 2u);
  EXPECT_EQ(mesh.textures[0], nullptr);  // files are not read by the parser
}

TEST(ParseMesh, AcceptsEmptyLists) {
  Mesh mesh;
  MeshError error;
  // The text has no newline at its end, so this also shows that the last line counts without one.
  EXPECT_TRUE(ParseMesh("MSHX1\nGROUPS 0\nMATERIALS 0\nTEXTURES 0", &mesh, &error)) << error.message;
  EXPECT_TRUE(mesh.groups.empty());
  EXPECT_TRUE(mesh.materials.empty());
  EXPECT_TRUE(mesh.textures.empty());
}

// The round trip shows that the two meshes agree with each other; ReadsEveryField is what ties the
// values to the text, so a field misread the same way both times would be caught there and not
// here.
TEST(ParseMesh, WhatItReadsItWritesBackTheSame) {
  Mesh mesh;
  MeshError error;
  ASSERT_TRUE(ParseMesh(kGoodMesh, &mesh, &error)) << error.message;
  Mesh again;
  ASSERT_TRUE(ParseMesh(vxtest::MeshText(mesh), &again, &error)) << error.line << ": " << error.message;
  EXPECT_EQ(vxtest::MeshDifference(mesh, again), "");
}

// A one-group mesh whose line numbers the table below counts on.
const std::vector<std::string> kSmall = {"MSHX1",       // 1
                                         "GROUPS 1",    // 2
                                         "LABEL g",     // 3
                                         "MATERIAL 1",  // 4
                                         "TEXTURE 1",   // 5
                                         "GEOM 3 1",    // 6
                                         "0 0 0 0 0 1 0 0", "1 0 0 0 0 1 1 0",
                                         "0 1 0 0 0 1 0 1",  // 7-9
                                         "0 1 2",            // 10
                                         "MATERIALS 1",     "m",
                                         "MATERIAL m",  // 11-13
                                         "1 1 1 1",         "0 0 0 1",
                                         "0 0 0 1 5",       "0 0 0 1",  // 14-17
                                         "TEXTURES 1",      "t.dds"};   // 18-19

// kSmall with line n (1-based) replaced by the given text: empty drops the line, '\n' makes several.
std::string With(int n, const std::string& replacement) {
  std::string text;
  for (int i = 1; i <= static_cast<int>(kSmall.size()); ++i) {
    if (i != n) {
      text += kSmall[i - 1] + "\n";
    } else if (!replacement.empty()) {
      text += replacement + "\n";
    }
  }
  return text;
}

// The first n lines of kSmall: a file cut short.
std::string Upto(int n) {
  // There is no bounds check: n must be from 0 to 19, the size of kSmall. The last line kept still
  // ends in a newline, so the cut falls between lines; a row that wants a cut inside a line adds
  // the piece itself.
  std::string text;
  for (int i = 0; i < n; ++i) text += kSmall[i] + "\n";
  return text;
}

struct BadMesh {
  // Also becomes the test's name, so it must stay unique after its punctuation and spaces are
  // turned into underscores.
  const char* what;
  // A std::string and not a C string, because one row holds a NUL byte inside a vertex line and a
  // C string would end there.
  std::string text;
  int line;
  const char* message_part;  // words the message must contain
};

// GoogleTest finds this by argument-dependent lookup and prints the row's description with a
// failure; without it the struct would be shown as raw bytes.
void PrintTo(const BadMesh& bad, std::ostream* os) { *os << bad.what; }

class ParseMeshRejects : public ::testing::TestWithParam<BadMesh> {};

TEST_P(ParseMeshRejects, WithLineAndReason) {
  const BadMesh& bad = GetParam();
  Mesh mesh;
  // Marks the mesh before the parse, so that a parser which cleared or half filled it before
  // failing would be noticed below.
  mesh.texture_files.emplace_back("kept.dds");
  MeshError error;
  EXPECT_FALSE(ParseMesh(bad.text, &mesh, &error));
  EXPECT_EQ(error.line, bad.line) << error.message;
  // Looks for a part of the message, so the rest of the wording can change without touching the
  // table.
  EXPECT_NE(error.message.find(bad.message_part), std::string::npos) << error.message;
  // A failed parse leaves the mesh as it was.
  ASSERT_EQ(mesh.texture_files.size(), 1u);
  EXPECT_EQ(mesh.texture_files[0], "kept.dds");
  EXPECT_TRUE(mesh.groups.empty());
}

// Guards the table below: if kSmall itself did not parse, its rows could fail for a reason other
// than the damage they describe.
TEST(ParseMesh, TheTableStartsFromAGoodMesh) {
  Mesh mesh;
  MeshError error;
  EXPECT_TRUE(ParseMesh(With(0, ""), &mesh, &error)) << error.line << ": " << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseMeshRejects,
    ::testing::Values(
        // header and group count
        BadMesh{"empty text", "", 1, "MSHX1"}, BadMesh{"only comments", "; x\n\n; y\n", 4, "MSHX1"},
        BadMesh{"the old format", "VXMESH 1\nTEXTURES 0\nGROUPS 0\n", 1, "MSHX1"},
        BadMesh{"extra token on header", With(1, "MSHX1 1"), 1, "MSHX1"},
        BadMesh{"no group count", With(2, "GROUPS"), 2, "GROUPS n"},
        BadMesh{"negative group count", With(2, "GROUPS -1"), 2, "GROUPS n"},
        BadMesh{"absurd group count", With(2, "GROUPS 65537"), 2, "GROUPS n"},
        BadMesh{"group count overflows", With(2, "GROUPS 99999999999999999999"), 2, "GROUPS n"},
        // a group's head
        BadMesh{"missing GEOM", With(6, ""), 6, "group 0: expected LABEL, MATERIAL, TEXTURE or GEOM, found \"0\""},
        BadMesh{"missing GEOM at the end", Upto(5), 6, "group 0: GEOM missing"},
        BadMesh{"unknown keyword", With(3, "FLAG 3"), 3, "found \"FLAG\""},
        BadMesh{"MATERIAL omitted", With(4, ""), 5, "MATERIAL missing before GEOM"},
        BadMesh{"TEXTURE omitted", With(5, ""), 5, "TEXTURE missing before GEOM"},
        BadMesh{"LABEL twice", With(3, "LABEL g\nLABEL h"), 4, "a second LABEL"},
        BadMesh{"MATERIAL twice", With(4, "MATERIAL 1\nMATERIAL 1"), 5, "a second MATERIAL"},
        BadMesh{"LABEL without name", With(3, "LABEL"), 3, "LABEL name"},
        BadMesh{"LABEL of two words", With(3, "LABEL a b"), 3, "LABEL name"},
        BadMesh{"MATERIAL not a number", With(4, "MATERIAL m"), 4, "MATERIAL index"},
        BadMesh{"negative TEXTURE", With(5, "TEXTURE -1"), 5, "TEXTURE index"},
        BadMesh{"GEOM of one count", With(6, "GEOM 3"), 6, "GEOM nv nt"},
        BadMesh{"GEOM of words", With(6, "GEOM three one"), 6, "GEOM nv nt"},
        BadMesh{"absurd vertex count", With(6, "GEOM 1000001 1"), 6, "GEOM nv nt"},
        BadMesh{"absurd triangle count", With(6, "GEOM 3 1000001"), 6, "GEOM nv nt"},
        // counts that do not match the lines
        BadMesh{"one vertex more than given", With(6, "GEOM 4 1"), 11, "triangle 0: expected \"i j k\" (GEOM says 4"},
        BadMesh{"one vertex less than given", With(6, "GEOM 2 1"), 9, "triangle 0: expected \"i j k\" (GEOM says 2"},
        BadMesh{"one triangle more than given", With(6, "GEOM 3 2"), 11, "triangle 1: expected \"i j k\""},
        BadMesh{"one triangle less than given", With(6, "GEOM 3 0"), 10, "MATERIALS m"},
        BadMesh{"more groups counted than given", With(2, "GROUPS 2"), 11, "group 1: expected LABEL"},
        BadMesh{"fewer groups counted than given", With(2, "GROUPS 0"), 3, "MATERIALS m"},
        // vertices
        BadMesh{"vertex of four numbers", With(7, "0 0 0 0"), 7, "vertex 0: expected 8, 6 or 3"},
        BadMesh{"vertex of seven numbers", With(7, "0 0 0 0 0 1 0"), 7, "vertex 0"},
        BadMesh{"vertex of nine numbers", With(7, "0 0 0 0 0 1 0 0 0"), 7, "vertex 0"},
        BadMesh{"vertex not a number", With(8, "1 0 zero 0 0 1 1 0"), 8, "vertex 1"},
        BadMesh{"vertex with trailing junk", With(8, "1 0 0.5x 0 0 1 1 0"), 8, "vertex 1"},
        BadMesh{"vertex infinite", With(8, "1 inf 0 0 0 1 1 0"), 8, "finite"},
        BadMesh{"vertex not a number value", With(8, "1 0 0 nan 0 1 1 0"), 8, "finite"},
        BadMesh{"vertex out of double range", With(8, "1e999 0 0 0 0 1 1 0"), 8, "finite"},
        BadMesh{"vertex with a NUL byte", With(8, std::string("1 0 0\0 0 0 1 1 0", 16)), 8, "vertex 1"},
        // triangles: bad indices
        BadMesh{"index past the vertices", With(10, "0 1 3"), 10, "vertex index must be from 0 to 2"},
        BadMesh{"negative index", With(10, "0 -1 2"), 10, "vertex index"},
        BadMesh{"fractional index", With(10, "0 1.0 2"), 10, "vertex index"},
        BadMesh{"index huge", With(10, "0 1 4294967296"), 10, "vertex index"},
        BadMesh{"triangle of two indices", With(10, "0 1"), 10, "triangle 0: expected \"i j k\""},
        BadMesh{"index into no vertices", "MSHX1\nGROUPS 1\nMATERIAL 0\nTEXTURE 0\nGEOM 0 1\n0 0 0\n", 6,
                "vertex index must be from 0 to -1"},
        // materials
        BadMesh{"MATERIAL beyond the list", With(4, "MATERIAL 2"), 4,
                "group 0: MATERIAL 2 but the mesh has 1 material"},
        BadMesh{"TEXTURE beyond the list", With(5, "TEXTURE 2"), 5, "group 0: TEXTURE 2 but the mesh has 1 texture"},
        BadMesh{"no material list", With(11, "TEXTURES 1"), 11, "MATERIALS m"},
        BadMesh{"more materials counted than named", With(11, "MATERIALS 2"), 13, "material name 2"},
        BadMesh{"material of another name", With(13, "MATERIAL n"), 13, "\"MATERIAL m\""},
        BadMesh{"colour above one", With(14, "1.5 1 1 1"), 14, "diffuse"},
        BadMesh{"negative colour", With(15, "0 -0.1 0 1"), 15, "ambient"},
        BadMesh{"colour of three values", With(14, "1 1 1"), 14, "diffuse"},
        BadMesh{"specular without power", With(16, "0 0 0 1"), 16, "specular"},
        BadMesh{"negative power", With(16, "0 0 0 1 -2"), 16, "power >= 0"},
        BadMesh{"emissive with a power", With(17, "0 0 0 1 5"), 17, "emissive"},
        // textures
        BadMesh{"no texture list", Upto(17), 18, "TEXTURES t"},
        BadMesh{"texture list cut short", With(18, "TEXTURES 2"), 20, "texture 2 missing"},
        BadMesh{"absurd texture count", With(18, "TEXTURES 1025"), 18, "TEXTURES t"},
        BadMesh{"texture flag other than D", With(19, "t.dds X"), 19, "\"name D\""},
        BadMesh{"texture name goes up", With(19, "..\\a.dds"), 19, "not allowed"},
        BadMesh{"texture name deeper up", With(19, "x\\..\\..\\a.dds"), 19, "not allowed"},
        BadMesh{"texture name absolute", With(19, "/etc/a.dds"), 19, "not allowed"},
        BadMesh{"texture name from the root", With(19, "\\a.dds"), 19, "not allowed"},
        BadMesh{"texture name with a drive", With(19, "C:\\a.dds"), 19, "not allowed"},
        BadMesh{"texture name empty part", With(19, "a\\\\b.dds"), 19, "not allowed"},
        BadMesh{"texture name is a folder", With(19, "a/"), 19, "not allowed"},
        BadMesh{"text after the texture list", With(19, "t.dds\nGROUPS 1"), 20, "after the texture list"},
        // files cut short
        BadMesh{"cut in the vertices", Upto(8), 9, "vertex 2 missing (GEOM says 3 vertices and 1 triangle)"},
        BadMesh{"cut before the triangles", Upto(9), 10, "triangle 0 missing"},
        BadMesh{"cut after the groups", Upto(10), 11, "MATERIALS m"},
        BadMesh{"cut in a material", Upto(15), 16, "specular"},
        BadMesh{"cut inside a vertex line", Upto(8) + "0 1 0 0 0", 9, "vertex 2"}),
    [](const ::testing::TestParamInfo<BadMesh>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in these names, so "LABEL twice"
      // becomes LABEL_twice. The cast is needed because isalnum is undefined for a negative char.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(ParseMesh, EveryPrefixOfAGoodMeshFailsCleanlyOrParses) {
  const std::string text = kGoodMesh;
  // Starts at 1 because a text that ends in a newline may be reported as failing on the empty line
  // after it.
  int lines = 1;
  for (char c : text) lines += c == '\n';
  for (size_t n = 0; n < text.size(); ++n) {
    Mesh mesh;
    MeshError error;
    // A prefix may also succeed, such as the one that lacks just the final newline, so the checks
    // apply to failures alone.
    if (!ParseMesh(text.substr(0, n), &mesh, &error)) {
      EXPECT_GE(error.line, 1) << n;
      EXPECT_LE(error.line, lines) << n;
      EXPECT_FALSE(error.message.empty()) << n;
    }
  }
}

TEST(ParseMesh, NullMeshOrErrorIsSafe) {
  MeshError error;
  // The text is good, so the missing mesh is the one reason to fail, and it must still be
  // explained in the error.
  EXPECT_FALSE(ParseMesh(kGoodMesh, nullptr, &error));
  EXPECT_FALSE(error.message.empty());
  Mesh mesh;
  // Both outcomes are tried with no error object: a failure that has nowhere to put its message,
  // then a success.
  EXPECT_FALSE(ParseMesh("MSHX2", &mesh, nullptr));
  EXPECT_TRUE(ParseMesh(kGoodMesh, &mesh, nullptr));
}

// ---------------------------------------------------------------------------------------- LoadMesh

class TempDataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vxtest::ScratchDirForCurrentTest();
    // An ofstream does not create folders, so Write works only below the ones made here;
    // create_directories makes the parents too.
    std::filesystem::create_directories(dir_ + "/Meshes/sub");
    std::filesystem::create_directories(dir_ + "/Textures/sub");
  }
  void Write(const std::string& relative, const std::string& content) {
    // Binary mode keeps newlines and DDS bytes as given on every platform. The stream is a
    // temporary, so the file is closed by the end of this statement and LoadMesh finds it
    // complete.
    std::ofstream(dir_ + "/" + relative, std::ios::binary) << content;
  }
  std::string dir_;
};

// A 1 x 1 A8R8G8B8 DDS file of the given pixel (0xAARRGGBB), cut short by `cut` bytes.
std::string OnePixelDds(std::uint32_t pixel, size_t cut = 0) {
  // Four bytes of magic and 124 of header, so the pixel starts at offset 128 and the whole file
  // has 132 bytes.
  std::string bytes = "DDS " + std::string(124, '\0');
  auto put = [&](size_t offset, std::uint32_t v) {
    // Writes the lowest byte first whatever the host's byte order: 124 at offset 4 becomes 7C 00
    // 00 00.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // Pairs of byte offset from the start of the file and value; header bytes not listed stay zero.
  // The masks at 92 to 104 pick red, green, blue and alpha out of 0xAARRGGBB.
  const std::uint32_t fields[][2] = {{4, 124},         {8, 0x100F},      {12, 1},           {16, 1},
                                     {20, 4},          {76, 32},         {80, 0x41},        {88, 32},
                                     {92, 0x00FF0000}, {96, 0x0000FF00}, {100, 0x000000FF}, {104, 0xFF000000},
                                     {108, 0x1000}};
  for (const auto& f : fields) put(f[0], f[1]);
  // put writes into bytes that exist already, so room for the pixel has to be added first.
  bytes += std::string(4, '\0');
  put(128, pixel);
  // A cut of 1 leaves 131 bytes, with three of the pixel's four. cut must not exceed 132, or the
  // unsigned subtraction wraps and nothing is cut.
  return bytes.substr(0, bytes.size() - cut);
}

TEST_F(TempDataDir, TexturesAreReadBelowTexturesAndFailuresLeaveNullSlots) {
  Write("Meshes/sub/m.msh", "MSHX1\nGROUPS 0\nMATERIALS 0\nTEXTURES 3\nsub\\good.dds D\nmissing.dds\nbad.dds\n");
  Write("Textures/sub/good.dds", OnePixelDds(0xFF010203));
  Write("Textures/bad.dds", OnePixelDds(0xFF010203, 1));
  std::string error;
  std::unique_ptr<Mesh> mesh = LoadMesh(dir_, "sub/m", &error);
  // Two of the three textures cannot be read, yet the mesh itself is returned; the slots keep the
  // order of the list, so the good one is still at 0.
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->name, "sub/m");
  ASSERT_EQ(mesh->textures.size(), 3u);
  ASSERT_NE(mesh->textures[0], nullptr);
  // The pixel 0xFF010203 has red 1, green 2 and blue 3; Pixel gives them with red in the lowest
  // byte and the top byte zero, hence 0x030201.
  EXPECT_EQ(mesh->textures[0]->Pixel(0, 0), 0x030201u);
  EXPECT_EQ(mesh->textures[1], nullptr);
  EXPECT_EQ(mesh->textures[2], nullptr);
}

TEST_F(TempDataDir, ParseErrorNamesFileAndLine) {
  Write("Meshes/m.msh", "MSHX1\nGROUPS 1\nMATERIAL 0\nTEXTURE 0\n0 0 0\n");
  std::string error;
  EXPECT_EQ(LoadMesh(dir_, "m", &error), nullptr);
  EXPECT_EQ(error, dir_ + "/Meshes/m.msh:5: group 0: expected LABEL, MATERIAL, TEXTURE or GEOM, found \"0\"");
}

TEST_F(TempDataDir, MissingFileIsAnError) {
  std::string error;
  EXPECT_EQ(LoadMesh(dir_, "nothing", &error), nullptr);
  // rfind with position 0 tests whether the error starts with the path; what follows is not
  // compared.
  EXPECT_EQ(error.rfind(dir_ + "/Meshes/nothing.msh: ", 0), 0u) << error;
}

// TempDataDir already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class LoadMeshRejectsName : public TempDataDir, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoadMeshRejectsName, BeforeOpeningAnything) {
  // Good meshes where the names with ".." would lead, and one the plain name reaches.
  const std::string empty = "MSHX1\nGROUPS 0\nMATERIALS 0\nTEXTURES 0\n";
  Write("Meshes/sub/m.msh", empty);
  Write("escape.msh", empty);
  std::string error;
  // Shows first that the directory and the mesh are good, so that the refusal below can be due to
  // the name alone.
  ASSERT_NE(LoadMesh(dir_, "sub/m", &error), nullptr) << error;
  EXPECT_EQ(LoadMesh(dir_, GetParam(), &error), nullptr);
  // Tells a refused name from a file that was not found. "sub//m" and "sub/./m" would reach the
  // good mesh through the file system, so the name itself has to be turned down.
  EXPECT_NE(error.find("not allowed"), std::string::npos) << error;
}

// Names are given without the extension, with forward slashes and no empty or dot parts. The
// backslash is refused here although a texture name inside a mesh may use one, as "sub\good.dds"
// does above.
INSTANTIATE_TEST_SUITE_P(Table, LoadMeshRejectsName,
                         ::testing::Values("", "../escape", "sub/../../escape", "..", "/tmp/x", "C:/x", "c:x", "sub\\m",
                                           "sub/m.msh", "sub/./m", "sub//m", "sub/", "su b/m", "sub/m\n",
                                           "%2e%2e/escape", "~/m"));

}  // namespace
}  // namespace sim
