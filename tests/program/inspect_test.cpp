// `veltrix-sim inspect` against what the craft is known to register: its sixteen thrusters, their
// exhausts and groups, and the cockpit's areas.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "sim/flight/craft.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

// What the program printed, with the line ends Windows' text mode gives standard output made plain.
std::string Plain(std::string text) {
  // std::remove shifts the kept characters forward and returns the new end; erase then cuts off
  // the leftover tail. Every carriage return goes, not just those before a newline.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

using Vec = std::array<double, 3>;

// Reads a three-number JSON array. at() throws when an element is missing, so a short array fails
// the test instead of reading past its end; a fourth element would go unnoticed. get<double>()
// also takes JSON integers, so 1 and 1.0 compare equal.
Vec AsVec(const nlohmann::json& v) { return {v.at(0).get<double>(), v.at(1).get<double>(), v.at(2).get<double>()}; }

// The status check is an EXPECT because gtest's ASSERT macros return without a value and so cannot
// stand in a function that returns one. If the program failed and printed no valid JSON, parse
// throws and gtest reports that as the test's failure, after the line with the program's error
// text.
nlohmann::json InspectJson() {
  ProgramResult r = RunSim({"inspect", "VELTRIX", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

TEST(InspectTest, ThrustersExhaustsAndGroupsAreTheCraftsTable) {
  const nlohmann::json doc = InspectJson();
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["class"], "VELTRIX");
  // T1..T16: position and thrust direction; the exhaust sits 1.45 m out, pointing against the thrust.
  const Vec kPos[16] = {{1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0},
                        {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}};
  // Entry i belongs with kPos[i]. The thrusters come in pairs that share a position and push
  // opposite ways: T1 and T2 both sit at (1, 0, 0) and push along +y and -y.
  const Vec kDir[16] = {{0, 1, 0}, {0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {-1, 0, 0},
                        {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}};
  ASSERT_EQ(doc["tanks"].size(), 1u);
  EXPECT_EQ(doc["tanks"][0]["max_mass"], 1080);
  // Asserted, not expected: the loop below indexes both arrays up to 15, and indexing a const JSON
  // array does not check bounds.
  ASSERT_EQ(doc["thrusters"].size(), 16u);
  ASSERT_EQ(doc["exhausts"].size(), 16u);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("T" + std::to_string(i + 1));
    const nlohmann::json& t = doc["thrusters"][i];
    EXPECT_EQ(t["index"], i);
    EXPECT_EQ(AsVec(t["pos"]), kPos[i]);
    EXPECT_EQ(AsVec(t["dir"]), kDir[i]);
    EXPECT_EQ(t["max_thrust"], 300.0);
    EXPECT_EQ(t["isp"], 1147.0);
    EXPECT_EQ(t["isp_ref"], 0.0);
    EXPECT_EQ(t["p_ref"], 101400.0);
    EXPECT_EQ(t["tank"], 0);
    const nlohmann::json& e = doc["exhausts"][i];
    EXPECT_EQ(e["thruster"], i);
    // Compared exactly, so the JSON must carry enough digits to read back as the same double. T3
    // at (-1, 0, 0) gives an exhaust at (-1.45, 0, 0).
    EXPECT_EQ(AsVec(e["pos"]), (Vec{kPos[i][0] * 1.45, kPos[i][1] * 1.45, kPos[i][2] * 1.45}));
    // Negating a zero component gives -0.0, which still compares equal to 0.0.
    EXPECT_EQ(AsVec(e["dir"]), (Vec{-kDir[i][0], -kDir[i][1], -kDir[i][2]}));
    EXPECT_EQ(e["length_scale"], 6.0);
    EXPECT_EQ(e["width_scale"], 0.13);
    EXPECT_EQ(e["texture"], "Exhaust_atrcs");
  }
  // Type: members as T numbers, in the order the craft creates the groups.
  const std::pair<int, std::array<int, 2>> kGroups[12] = {{7, {1, 4}},   {8, {2, 3}},    {11, {1, 3}},  {12, {2, 4}},
                                                          {9, {5, 7}},   {10, {6, 8}},   {5, {9, 12}},  {6, {10, 11}},
                                                          {13, {9, 11}}, {14, {10, 12}}, {3, {14, 15}}, {4, {13, 16}}};
  ASSERT_EQ(doc["groups"].size(), 12u);
  for (int g = 0; g < 12; ++g) {
    const nlohmann::json& group = doc["groups"][g];
    EXPECT_EQ(group["type"], kGroups[g].first);
    // The table counts thrusters from 1 and the JSON from 0, so {1, 4} is expected as [0, 3]. The
    // order of the two members counts too.
    EXPECT_EQ(group["members"], nlohmann::json({kGroups[g].second[0] - 1, kGroups[g].second[1] - 1})) << g;
  }
  // Entry 10 is the group of type 3 with T14 and T15, the same one the printed table below shows
  // as thrusters 13 14.
  EXPECT_EQ(doc["groups"][10]["name"], "pitchup");
}

TEST(InspectTest, TheCockpitsAreasDisplaysAndHud) {
  const nlohmann::json doc = InspectJson();
  const nlohmann::json& vc = doc["cockpit"];
  ASSERT_TRUE(vc.is_object());
  EXPECT_EQ(vc["position"], 0);
  EXPECT_EQ(vc["hud"]["group"], 10);
  EXPECT_EQ(AsVec(vc["hud"]["centre"]), (Vec{0, 0, 2.067}));
  EXPECT_EQ(vc["hud"]["size"], 0.205);
  ASSERT_EQ(vc["mfds"].size(), 2u);
  EXPECT_EQ(vc["mfds"][0]["group"], 6);
  EXPECT_EQ(vc["mfds"][1]["group"], 7);
  EXPECT_EQ(vc["neighbours"], nlohmann::json({-1, -1, -1, -1}));

  // Click areas in registration order: the keys, the buttons column by column (rows up), the switch.
  const double kKeyX[6] = {-0.088, 0.169, -0.132, 0.125, -0.111, 0.148};
  const double kColumnX[4] = {-0.204, -0.054, 0.054, 0.204};
  const double kRowY[6] = {-0.217, -0.200, -0.183, -0.166, -0.148, -0.131};
  const double kRowZ[6] = {1.932, 1.937, 1.942, 1.946, 1.951, 1.956};
  // Expected centre and radius by area id. Areas are looked up by id and struck off when found, so
  // their order in the JSON is not checked.
  std::map<int, std::pair<Vec, double>> want;
  for (int id = 1; id <= 6; ++id) want[id] = {{kKeyX[id - 1], -0.2475, 1.9275}, 0.01};
  for (int id = 7; id <= 30; ++id) {
    // Six ids to a column: id 7 is column 0, row 0; id 12 is column 0, row 5; id 13 starts column
    // 1; id 30 is column 3, row 5.
    const int column = (id - 7) / 6, row = (id - 7) % 6;
    want[id] = {{kColumnX[column], kRowY[row], kRowZ[row]}, 0.005};
  }
  want[39] = {{0.358, -0.005, 1.912}, 0.01};
  // 6 keys, 24 buttons and 1 switch.
  ASSERT_EQ(vc["click_areas"].size(), 31u);
  for (const nlohmann::json& area : vc["click_areas"]) {
    const int id = area["id"];
    SCOPED_TRACE(id);
    // Must come before want[id], which would insert an empty entry for an unknown id. An id that
    // appears twice fails here as well, since its first appearance erased it.
    ASSERT_TRUE(want.count(id));
    EXPECT_EQ(AsVec(area["sphere"]["centre"]), want[id].first);
    EXPECT_EQ(area["sphere"]["radius"], want[id].second);
    EXPECT_EQ(area["redraw"], 0);
    EXPECT_EQ(area["mouse"], 0x41);
    // The expected name comes from the simulator's own function, so this checks agreement, not
    // wording; the table test pins the text for ids 7 and 39.
    EXPECT_EQ(area["name"], sim::CockpitAreaName(id)) << "named as the live page names it";
    want.erase(id);
  }
  EXPECT_TRUE(want.empty());

  struct Texture {
    int id;
    std::array<int, 4> rect;
    int index;  // of the mesh's textures: 6 labels, 5 panel
  };
  const Texture kTextures[6] = {{31, {1, 1, 255, 25}, 6},   {32, {1, 25, 255, 50}, 6},  {33, {1, 50, 255, 75}, 6},
                                {34, {1, 75, 255, 100}, 6}, {35, {155, 1, 255, 34}, 5}, {36, {155, 35, 255, 48}, 5}};
  ASSERT_EQ(vc["texture_areas"].size(), 6u);
  // Unlike the click areas, these are matched by place in the array, so their order is part of the
  // expectation.
  for (int i = 0; i < 6; ++i) {
    const nlohmann::json& area = vc["texture_areas"][i];
    EXPECT_EQ(area["id"], kTextures[i].id);
    EXPECT_EQ(area["rect"], nlohmann::json(kTextures[i].rect));
    EXPECT_EQ(area["redraw"], 1);
    EXPECT_EQ(area["mouse"], 0);
    EXPECT_EQ(area["background"], 1);
    EXPECT_EQ(area["texture"]["mesh"], 0);
    EXPECT_EQ(area["texture"]["index"], kTextures[i].index);
  }
}

TEST(InspectTest, TheTableSaysTheSameForAPerson) {
  ProgramResult r = RunSim({"inspect", "VELTRIX"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each fragment is searched for with its exact spacing, so changing a column's width breaks this
  // test. A leading newline ties a fragment to the start of a row and a trailing one to its end;
  // the last fragment has no trailing newline, so more text may follow it.
  for (const char* line :
       {"VELTRIX (vessel VELTRIX)\n", "\n  dock port at (0, 0, -1.8), approach (0, 0, -1)", "\nthrusters (16)\n",
        "\n  15  (0, -1, 0)               (0, 0, -1)            300 N   1147     0\n",
        "\n  3   pitchup    thrusters 13 14\n", "\n  click areas (31)\n",
        "\n    39   (0.358, -0.005, 1.912)       0.01    0      0x41   pump switch\n",
        "\n    7    (-0.204, -0.217, 1.932)      0.005   0      0x41   display 0 button 5\n",
        "\n    36   (155, 35, 255, 48)   1      0x00   1          mesh 0 texture 5"}) {
    // Without Plain, fragments that span a line end would not match output with Windows line ends.
    EXPECT_NE(Plain(r.out).find(line), std::string::npos) << line << "\n" << r.out;
  }
}

TEST(InspectTest, BadUsageAndUnknownClassesExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // The message is looked for anywhere in the error output, so text around it may change freely.
  // For the unknown class it is enough that the name appears.
  const Case cases[] = {
      {{"inspect"}, "inspect needs a CLASS"},
      {{"inspect", "../VELTRIX"}, "'../VELTRIX' is not a class name"},
      {{"inspect", "VELTRIX", "OTHER"}, "more than one CLASS given"},
      {{"inspect", "VELTRIX", "--yaml"}, "unknown option '--yaml'"},
      {{"inspect", "VELTRIX", "--modules"}, "--modules needs a value"},
      {{"inspect", "VELTRIX", "--data="}, "--data needs a value"},
      {{"inspect", "VELTRIX", "--jsn"}, "unknown option '--jsn'; did you mean --json?"},
      {{"inspect", "VELTRIX", "--json", "--json"}, "--json is given 2 times; give it once"},
      {{"inspect", "VELTRIX", "--json=1"}, "--json takes no value"},
      {{"inspect", "VELTRIX", "--help"}, "--help takes no arguments"},
      {{"inspect", "NoSuchClass"}, "NoSuchClass"},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunSim(c.args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
    // A refused command prints nothing on standard output, so whoever reads the output never takes
    // part of a result for a whole one. That includes the help text when --help comes with other
    // arguments.
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace vxtest
