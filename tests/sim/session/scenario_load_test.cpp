// A scenario loaded letting each ship's lines go once its vessel is made: the vessels are those of the
// lines, the pairs docked, and what messages need of the ships (names, file lines) is kept.
#include <gtest/gtest.h>

#include <string>

#include "sim/files/scenario_file.h"
#include "sim/session/simulation.h"
#include "sim/world/vessel.h"
#include "tests/fixtures/linked_module.h"

namespace vxtest {
namespace {

// Rear to rear, ports together, as bench/fleet_scenario.py docks its pairs.
const char* const kShips =
    "BEGIN_SHIPS\n"
    "A:VELTRIX\n  POS 5 0 0\nEND\n"
    "B:VELTRIX\n  POS 0 0 0\n  DOCKED C\nEND\n"
    "C:VELTRIX\n  POS 0 0 -3.6\n  ATT 0 180 0\n  DOCKED B\nEND\n"
    "END_SHIPS\n";

sim::ScenarioFile Parsed(const std::string& text) {
  sim::ScenarioFile scenario;
  std::string error;
  EXPECT_TRUE(sim::ParseScenario(text, "ships.scn", &scenario, &error)) << error;
  return scenario;
}

TEST(ScenarioLoadTest, ReleasingTheLinesMakesTheSameVesselsAndKeepsNamesAndLines) {
  auto sim = NewLinkedSession();
  sim::ScenarioFile scenario = Parsed(kShips);
  std::string error;
  ASSERT_TRUE(sim->module_host().LoadScenarioReleasingLines(&scenario, &error)) << error;
  const auto& vessels = sim->world().vessels();
  ASSERT_EQ(vessels.size(), 3u);
  EXPECT_EQ(vessels[0]->state().pos.x, 5.0);
  EXPECT_EQ(vessels[2]->state().pos.z, -3.6);
  EXPECT_EQ(vessels[1]->docked_to(), vessels[2].get());
  EXPECT_EQ(vessels[2]->docked_to(), vessels[1].get());
  EXPECT_EQ(vessels[0]->docked_to(), nullptr);
  for (const sim::ScenarioShip& ship : scenario.ships) EXPECT_TRUE(ship.items.empty()) << ship.name;
  EXPECT_EQ(scenario.ships[2].name, "C");
  EXPECT_EQ(scenario.ships[2].line, 9);
}

TEST(ScenarioLoadTest, AMateNamedByAVesselLoadedBeforeIsTheScenariosOwn) {
  // A vessel "C" already in the world: the scenario's B docks with the scenario's C, the last of that name.
  auto sim = NewLinkedSession();
  sim::ScenarioFile before = Parsed("BEGIN_SHIPS\nC:VELTRIX\n  POS 40 0 0\nEND\nEND_SHIPS\n");
  std::string error;
  ASSERT_TRUE(sim->module_host().LoadScenario(before, &error)) << error;
  sim::ScenarioFile scenario = Parsed(kShips);
  ASSERT_TRUE(sim->module_host().LoadScenarioReleasingLines(&scenario, &error)) << error;
  const auto& vessels = sim->world().vessels();
  ASSERT_EQ(vessels.size(), 4u);
  EXPECT_EQ(vessels[2]->docked_to(), vessels[3].get());
  EXPECT_EQ(vessels[0]->docked_to(), nullptr);
}

TEST(ScenarioLoadTest, APairOutOfRangeIsNamedAtItsDockedLineEitherWay) {
  const std::string text =
      "BEGIN_SHIPS\nA:VELTRIX\n  DOCKED B\nEND\nB:VELTRIX\n  POS 100 0 0\n  DOCKED A\nEND\nEND_SHIPS\n";
  for (bool releasing : {false, true}) {
    auto sim = NewLinkedSession();
    sim::ScenarioFile scenario = Parsed(text);
    std::string error;
    EXPECT_FALSE(releasing ? sim->module_host().LoadScenarioReleasingLines(&scenario, &error)
                           : sim->module_host().LoadScenario(scenario, &error));
    EXPECT_EQ(error.rfind("ships.scn:3: the ports of DOCKED vessels 'A' and 'B' are 100.000 m apart", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace vxtest
