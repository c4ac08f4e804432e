// Vessels of a session destroyed one by one in any order, or all at once, with docked pairs and
// one-sided links among them: the rest keep their place in the list and their mates.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/session/simulation.h"
#include "tests/fixtures/linked_module.h"

namespace {

const int kFleet = 8;
// Three mutual pairs (0-1, 2-3, 5-6), 4 naming 1 and 7 naming 2 one-sidedly.
const std::pair<int, int> kLinks[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {5, 6}, {6, 5}, {4, 1}, {7, 2}};

struct Session {
  std::unique_ptr<sim::Simulation> simulation = vxtest::NewLinkedSession();
  std::vector<sim::Vessel*> vessels;  // by index, null once destroyed
  std::map<const sim::Vessel*, int> index;

  Session() {
    std::string error;
    for (int i = 0; i < kFleet; ++i) {
      sim::Vessel* v = simulation->module_host().CreateVessel("V" + std::to_string(i), "VELTRIX", nullptr, &error);
      EXPECT_NE(v, nullptr) << error;
      vessels.push_back(v);
      index[v] = i;
    }
    for (auto [from, to] : kLinks)
      vessels[static_cast<std::size_t>(from)]->set_docked_to(vessels[static_cast<std::size_t>(to)]);
  }

  // The session's vessels, in list order, as "index→mate index" ("-" for none).
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    for (const auto& v : simulation->world().vessels()) {
      seen.push_back(std::to_string(index.at(v.get())) + "→" +
                     (v->docked_to() ? std::to_string(index.at(v->docked_to())) : "-"));
    }
    return seen;
  }
};

// The same from the links alone, with the destroyed vessels and the links to them taken away.
std::vector<std::string> Expected(const std::vector<bool>& gone) {
  std::vector<std::string> expected;
  for (int i = 0; i < kFleet; ++i) {
    if (gone[static_cast<std::size_t>(i)]) continue;
    std::string mate = "-";
    for (auto [from, to] : kLinks) {
      if (from == i && !gone[static_cast<std::size_t>(to)]) mate = std::to_string(to);
    }
    expected.push_back(std::to_string(i) + "→" + mate);
  }
  return expected;
}

std::vector<std::vector<int>> Orders() {
  std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {1, 2, 6, 0, 3, 5, 7, 4}};
  std::mt19937 random(17);
  for (int k = 0; k < 5; ++k) {
    std::vector<int> order = orders.front();
    std::shuffle(order.begin(), order.end(), random);
    orders.push_back(order);
  }
  return orders;
}

TEST(Teardown, VesselsDestroyedInAnyOrderLeaveTheRestAndTheirMatesAsTheyWere) {
  for (const std::vector<int>& order : Orders()) {
    Session session;
    std::vector<bool> gone(kFleet, false);
    for (int i : order) {
      session.simulation->module_host().DestroyVessel(session.vessels[static_cast<std::size_t>(i)]);
      gone[static_cast<std::size_t>(i)] = true;
      ASSERT_EQ(session.Seen(), Expected(gone)) << "after destroying V" << i;
    }
    EXPECT_FALSE(session.simulation->module_host().modules().IsLoaded("VELTRIX"));
  }
}

TEST(Teardown, SomeDestroyedThenTheRestAllAtOnce) {
  for (int first : {0, 1, 2, 4, 7}) {
    Session session;
    session.simulation->module_host().DestroyVessel(session.vessels[static_cast<std::size_t>(first)]);
    session.simulation->Step(0.02);  // the pairs left move as pairs
    session.simulation->module_host().DestroyAll();
    EXPECT_TRUE(session.simulation->world().vessels().empty());
    EXPECT_FALSE(session.simulation->module_host().modules().IsLoaded("VELTRIX"));
  }
}

TEST(Teardown, DestroyingAVesselNotInTheSessionChangesNothing) {
  Session session;
  sim::Vessel stranger("Stranger", "VELTRIX");
  session.vessels[3]->set_docked_to(&stranger);
  stranger.set_docked_to(session.vessels[3]);
  session.simulation->module_host().DestroyVessel(&stranger);
  EXPECT_EQ(session.simulation->world().vessels().size(), static_cast<std::size_t>(kFleet));
  EXPECT_EQ(session.vessels[3]->docked_to(), &stranger);
  session.vessels[3]->set_docked_to(session.vessels[2]);
}

}  // namespace
