// Vessel names become file names, CSV fields and a script's @NAME: the scenario reader takes plain
// names only and says where anything else stands.
#include <gtest/gtest.h>

#include <string>

#include "sim/files/scenario_file.h"

namespace sim {
namespace {

TEST(VesselNameTest, PlainNamesAreReadAnythingElseIsRefusedAtItsLine) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The limits stand in pairs: 64 characters pass and 65 do not, and dots may stand inside a name,
  // even doubled as in A..b, but not at its start. The last name holds the UTF-8 bytes of an
  // accented letter.
  const Case cases[] = {
      {"Tanker-1", true},
      {"a.b", true},
      {"x+y_z", true},
      {"9", true},
      {"A..b", true},
      {std::string(64, 'n'), true},
      {"../../escaped", false},
      {"sub/name", false},
      {"back\\slash", false},
      {".hidden", false},
      {".", false},
      {"..", false},
      {"", false},
      {std::string(65, 'n'), false},
      {"a,b", false},
      {"a\"b", false},
      {"a'b", false},
      {"a#b", false},
      {"a@b", false},
      {"a b", false},
      {"a\tb", false},
      {"caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    std::string text = "BEGIN_SHIPS\nFirst:VELTRIX\nEND\n" + c.name + ":VELTRIX\nEND\nEND_SHIPS\n";
    ScenarioFile scenario;
    std::string error;
    bool ok = ParseScenario(text, "names.scn", &scenario, &error);
    EXPECT_EQ(ok, c.valid) << error;
    if (c.valid) {
      ASSERT_EQ(scenario.ships.size(), 2u);
      EXPECT_EQ(scenario.ships[1].name, c.name);
    } else {
      // Finding the text at position 0 makes this a prefix check, leaving the rest of the message
      // free.
      EXPECT_EQ(error.find("names.scn:4: invalid vessel name"), 0u) << error;
    }
  }
}

}  // namespace
}  // namespace sim
