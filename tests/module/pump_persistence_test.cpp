// The pump in scenario files and replays: the "PIPE" item both ways and replayed "PIPE" events.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "pump/pipe_item.h"
#include "tests/fixtures/pump_fixture.h"

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// Drives the craft through the host's save, load and replay calls. Tests taking the parameter run
// once with the module linked in and once with it loaded from its file, so both must give the same
// results.
class PumpPersistenceTest : public PumpOnBothPaths {
 protected:
  // The lines the craft saves after the host's own.
  Strings ModuleItems() {
    Strings items;
    for (const sim::ScenarioLine& line : Sim().module_host().SaveVessel(*vessel_)) {
      // Compares the first four characters, case included, which is enough to tell the module's
      // item from the host's lines.
      if (line.text.compare(0, 4, "PIPE") == 0) items.push_back(line.text);
    }
    return items;
  }
};

INSTANTIATE_TEST_SUITE_P(BothLoadPaths, PumpPersistenceTest, ::testing::Values(LoadPath::kLinked, LoadPath::kLoaded),
                         LoadPathName);

TEST_P(PumpPersistenceTest, SavedItemByState) {
  SetUpCraft();
  struct Case {
    int state;
    double pos;
    Strings items;
  };
  const Case cases[] = {
      {PUMP_READY, 1.0, {"PIPE 1 1.0000"}},
      {PUMP_LOCKED, 0.0, {}},
      {PUMP_LOCKED, 0.37, {}},  // the state alone decides
      {PUMP_RETRACT, 0.15, {"PIPE 2 0.1500"}},
      {PUMP_DEPLOY, 0.123456, {"PIPE 3 0.1235"}},
      {-5, 0.5, {"PIPE -5 0.5000"}},
      {INT_MIN, -2.0, {"PIPE -2147483648 -2.0000"}},
  };
  for (const Case& c : cases) {
    craft().pump.state = c.state;
    craft().pump.pos = c.pos;
    EXPECT_EQ(ModuleItems(), c.items) << c.state << " " << c.pos;
  }
  std::vector<sim::ScenarioLine> lines = Sim().module_host().SaveVessel(*vessel_);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text.compare(0, 4, "PIPE"), 0);  // the host's items first, nothing after
  EXPECT_EQ(lines.front().text.compare(0, 3, "POS"), 0);
}

TEST(PipeItemTest, EveryValueFitsTheBufferAndReadsBack) {
  const double positions[] = {1.0, 1e200, -1e300, DBL_MAX, -DBL_MAX, 5e-324, std::numeric_limits<double>::infinity()};
  for (double pos : positions) {
    // Sixteen bytes more than the formatter may use, filled with x, so that a write past the limit
    // changes a byte the test can look at.
    char buf[PIPE_ITEM_BUFFER + 16];
    std::memset(buf, 'x', sizeof buf);
    // INT_MIN has the longest text an int can have, 11 characters, and so leaves the least room
    // for the position.
    FormatPipeItem(buf, INT_MIN, pos);
    EXPECT_LT(std::strlen(buf), PIPE_ITEM_BUFFER) << pos;
    EXPECT_EQ(buf[PIPE_ITEM_BUFFER], 'x') << "written past the buffer";
    int state = 0;
    double back = 0;
    ParsePipeItem(buf, &state, &back);
    EXPECT_EQ(state, INT_MIN);
    // Rounding to four decimals is off by at most half of the last one, 0.00005. The tiny 5e-324
    // is written as zero and still falls within that.
    if (std::fabs(pos) < 1e100) {
      EXPECT_NEAR(back, pos, 5e-5) << buf;  // four decimals
    } else {
      EXPECT_EQ(back, pos) << buf;  // the exponent form keeps the value
    }
  }
  char buf[PIPE_ITEM_BUFFER];
  FormatPipeItem(buf, 2, 1e300);  // 301 digits do not fit: the exponent form
  // Seventeen significant digits, enough for any double to be read back unchanged.
  EXPECT_STREQ(buf, "2 1.0000000000000001e+300");
  FormatPipeItem(buf, 2, 1e200);  // just under 1e200: 200 digits and four decimals still fit
  // The state and a blank take 2 characters, the digits 200, the point and decimals 5: 207 in all.
  EXPECT_EQ(std::strlen(buf), 2u + 200 + 5);
}

TEST_P(PumpPersistenceTest, LoadedLines) {
  struct Case {
    Strings lines;
    int state;
    double pos;
  };
  const Case cases[] = {
      {{"PIPE 1 1.0000"}, PUMP_READY, 1.0},
      {{"pipe 3 0.25"}, PUMP_DEPLOY, 0.25},
      {{"PiPe\t3\t\t0.25e0"}, PUMP_DEPLOY, 0.25},
      {{"PIPE 3 0.6", "PIPE 2"}, PUMP_RETRACT, 0.6},  // state only: the position stays
      {{"PIPE 2.5"}, PUMP_RETRACT, 0.5},              // the integer ends at the point
      {{"PIPE 3 0.6", "PIPEX 1 1.0"}, PUMP_DEPLOY, 0.6},
      {{"PIPE 3 0.6", "PIPELINE 1"}, PUMP_DEPLOY, 0.6},
      {{"PIPE 3 0.6", "PIPE abc 0.1"}, PUMP_DEPLOY, 0.6},
      {{"PIPE 3 0.6", "PIPE 1 x"}, PUMP_READY, 0.6},
      {{"PIPE 3 0.6", "PIPE"}, PUMP_DEPLOY, 0.6},
      {{"PIPE -1 0.5"}, -1, 0.5},
      {{"PIPE 9 2.5"}, 9, 2.5},
      {{"PIPE 2147483647 -3"}, INT_MAX, -3.0},
      {{"PIPE 3 0.6", "PIPE 2147483648 0.1"}, PUMP_DEPLOY, 0.6},  // out of int range: nothing changes
      {{"PIPE 3 0.6", "PIPE -99999999999999999999999 0.1"}, PUMP_DEPLOY, 0.6},
      // The state is read in base 10 and needs a digit: no octal or hexadecimal, no position without it.
      {{"PIPE 3 0.6", "PIPE 08 0.5"}, 8, 0.5},
      {{"PIPE 3 0.6", "PIPE 0x2 0.5"}, PUMP_LOCKED, 0.6},  // the state is 0; "x2" is no position
      {{"PIPE 3 0.6", "PIPE .5"}, PUMP_DEPLOY, 0.6},
      // The position by the C standard's %lf: the longest text that could still become a number must
      // be one, else the field fails (glibc's own scanf takes "1e+" as 1).
      {{"PIPE 3 0.6", "PIPE 2 0x"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 -0Xg"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 0x."}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 0x1p"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 1e+"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 1e"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 2.5Ex"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 infin"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 nan(1"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 -"}, PUMP_RETRACT, 0.6},
      {{"PIPE 3 0.6", "PIPE 2 ."}, PUMP_RETRACT, 0.6},
      {{"PIPE 2 0x1.8p-1"}, PUMP_RETRACT, 0.75},
      {{"PIPE 2 0x.8"}, PUMP_RETRACT, 0.5},
      {{"PIPE 2 1e+0x"}, PUMP_RETRACT, 1.0},
      {{"PIPE 2 .5x"}, PUMP_RETRACT, 0.5},  // what follows a whole number is not read
      {{"PIPE 2 5e-1 7"}, PUMP_RETRACT, 0.5},
      {{"PIPE 2 -INFINITY"}, PUMP_RETRACT, -HUGE_VAL},
      {{"PIPE 2 infx"}, PUMP_RETRACT, HUGE_VAL},
      {{"PIPE 2 1e400"}, PUMP_RETRACT, HUGE_VAL},
      {{"PIPE 2 " + std::string(400, '9') + ".5"}, PUMP_RETRACT, HUGE_VAL},
  };
  for (const Case& c : cases) {
    NewSession();
    SetUpCraft(c.lines);
    EXPECT_EQ(state(), c.state) << c.lines.back();
    EXPECT_EQ(pos(), c.pos) << c.lines.back();
  }
  NewSession();
  SetUpCraft({"PIPE 3 0.6", "PIPE 2 -nan(x_1)"});
  EXPECT_TRUE(std::isnan(pos()));
}

// The first four letters decide, in either case: "PIPELINE 7" stays with the module although it
// sets nothing, while "PIP 3" is too short to match and goes on to the host.
TEST_P(PumpPersistenceTest, LinesStartingWithTheKeyNeverReachTheHost) {
  Trace().Enable(true);
  SetUpCraft({"POS 1 2 3", "PIPELINE 7", "pipe 1 1", "PIP 3", "VEL 0 0 4"});
  EXPECT_EQ(TraceStartingWith("ParseScenarioLineEx"),
            (Strings{"ParseScenarioLineEx(\"POS 1 2 3\",handle)", "ParseScenarioLineEx(\"PIP 3\",handle)",
                     "ParseScenarioLineEx(\"VEL 0 0 4\",handle)"}));
  // The third number of each line is z. The host's own lines must take effect although PIPE lines
  // stand between them.
  EXPECT_EQ(vessel_->state().pos.z, 3.0);
  EXPECT_EQ(vessel_->state().vel.z, 4.0);
}

TEST_P(PumpPersistenceTest, RetractingRoundTripGoesOnInwards) {
  SetUpCraft();
  craft().pump.state = PUMP_RETRACT;
  craft().pump.pos = 0.15;
  Strings saved = ModuleItems();
  ASSERT_EQ(saved, Strings{"PIPE 2 0.1500"});
  NewSession();
  SetUpCraft(saved);
  EXPECT_EQ(state(), PUMP_RETRACT);
  EXPECT_EQ(pos(), 0.15);
  EXPECT_EQ(anim(), 0.15);  // shown before the first step
  Step(0.5);
  EXPECT_NEAR(pos(), 0.075, 1e-12);
}

// The position in the file is shown even though the state is locked. Saving goes by the state
// alone, so this position is lost on the next save.
TEST_P(PumpPersistenceTest, LockedAwayFromTheStopShowsButIsNotSaved) {
  SetUpCraft({"PIPE 0 0.4"});
  EXPECT_EQ(anim(), 0.4);
  Step(1.0);
  EXPECT_EQ(anim(), 0.4);  // resting: left alone
  EXPECT_TRUE(ModuleItems().empty());
}

TEST_P(PumpPersistenceTest, ReplayedEvents) {
  struct Case {
    const char* type;
    const char* text;
    bool handled;
    int state;
  };
  const Case cases[] = {
      {"PIPE", "IN", true, PUMP_RETRACT},     {"pipe", "in", true, PUMP_RETRACT},
      {"Pipe", "iN", true, PUMP_RETRACT},     {"PIPE", "OUT", true, PUMP_DEPLOY},
      {"pipe", "out", true, PUMP_DEPLOY},     {"PIPE", "", true, PUMP_DEPLOY},
      {"PIPE", "INWARDS", true, PUMP_DEPLOY}, {"PIPE", "sideways", true, PUMP_DEPLOY},
      {"DOOR", "IN", false, PUMP_READY},      {"PIPES", "IN", false, PUMP_READY},
      {"", "IN", false, PUMP_READY},
  };
  SetUpCraft();
  Sim().flight_log().set_playback(true);
  for (const Case& c : cases) {
    craft().pump.state = PUMP_READY;
    craft().pump.pos = 1.0;
    std::size_t before = Sim().flight_log().event_log().size();
    EXPECT_EQ(craft().clbkPlaybackEvent(1.0, 0.5, c.type, c.text), c.handled) << c.type << "/" << c.text;
    EXPECT_EQ(state(), c.state) << c.type << "/" << c.text;
    EXPECT_EQ(pos(), 1.0);
    // A handled event goes to the recorder again, as every start of motion does.
    EXPECT_EQ(Sim().flight_log().event_log().size(), before + (c.handled ? 1 : 0));
  }
  // The state it already has is set, and recorded, again.
  craft().pump.state = PUMP_DEPLOY;
  const std::size_t before = Sim().flight_log().event_log().size();
  EXPECT_TRUE(craft().clbkPlaybackEvent(1.0, 0.5, "PIPE", "OUT"));
  EXPECT_EQ(state(), PUMP_DEPLOY);
  EXPECT_EQ(Sim().flight_log().event_log().size(), before + 1);
}

// The event sets the pipe deploying although it is already at the outer stop. The next step finds
// it there and makes it ready without any travel.
TEST_P(PumpPersistenceTest, ReplayedOutOnAReadyPipeSettlesWithoutMoving) {
  SetUpCraft({"PIPE 1 1.0"});
  EXPECT_TRUE(Sim().module_host().PlayEvent(sim::RecordedEvent{0, "Tanker-1", "PIPE", "OUT"}));
  EXPECT_EQ(state(), PUMP_DEPLOY);
  Step(0.1);
  EXPECT_EQ(state(), PUMP_READY);
  EXPECT_EQ(pos(), 1.0);
}

}  // namespace
}  // namespace vxtest
