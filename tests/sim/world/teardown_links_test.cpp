// A fleet torn down from its end one vessel at a time, its links cleared as each goes: after every
// step each remaining vessel links where it did, unless its mate is gone.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/session/simulation.h"
#include "sim/world/teardown_links.h"
#include "tests/fixtures/session_options.h"

namespace {

// Links by index: from → to, one-sided unless the reverse is listed too.
struct Fleet {
  const char* name;
  int size;
  std::vector<std::pair<int, int>> links;
};

const Fleet kFleets[] = {
    {"no links", 3, {}},
    {"mutual pairs, mates before and after", 6, {{0, 1}, {1, 0}, {3, 2}, {2, 3}, {4, 5}, {5, 4}}},
    {"one-sided to an earlier vessel", 4, {{0, 1}, {1, 0}, {3, 1}}},
    {"one-sided to a later vessel", 4, {{2, 3}, {3, 2}, {0, 3}}},
    {"one-sided to a free vessel, both ways round", 4, {{0, 3}, {2, 1}}},
    {"three naming one, one of them its mate", 5, {{1, 2}, {2, 1}, {0, 2}, {4, 2}, {3, 2}}},
    {"a vessel linked to itself", 2, {{0, 0}, {1, 0}}},
};

TEST(TeardownLinks, EachVesselGoesWithNothingLeftPointingAtIt) {
  for (const Fleet& fleet : kFleets) {
    SCOPED_TRACE(fleet.name);
    sim::Simulation simulation(vxtest::TestOptions());
    std::vector<std::unique_ptr<sim::Vessel>> vessels;
    std::map<const sim::Vessel*, int> index;
    for (int i = 0; i < fleet.size; ++i) {
      vessels.push_back(std::make_unique<sim::Vessel>("V" + std::to_string(i), "X"));
      index[vessels.back().get()] = i;
    }
    std::vector<int> expected(static_cast<std::size_t>(fleet.size), -1);
    for (auto [from, to] : fleet.links) {
      vessels[static_cast<std::size_t>(from)]->set_docked_to(vessels[static_cast<std::size_t>(to)].get());
      expected[static_cast<std::size_t>(from)] = to;
    }

    sim::TeardownLinks links(vessels);
    while (!vessels.empty()) {
      const int gone = static_cast<int>(vessels.size()) - 1;
      links.Unlink(vessels.back().get());
      vessels.pop_back();
      for (int& to : expected) {
        if (to == gone) to = -1;
      }
      for (std::size_t i = 0; i < vessels.size(); ++i) {
        const sim::Vessel* mate = vessels[i]->docked_to();
        EXPECT_EQ(mate ? index.at(mate) : -1, expected[i]) << "V" << i << " after V" << gone << " went";
      }
    }
  }
}

}  // namespace
