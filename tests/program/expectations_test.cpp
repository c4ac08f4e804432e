// Expectations in scripts as a user meets them: what passes and fails (exit 0 and 3, and what is said),
// and what is refused before anything flies (exit 2, FILE:LINE).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

// Writes a scenario and a script with `expect` or `sometime` lines into a scratch folder, flies
// them through RunSim and checks the exit status and the words used. Status 0 means that the
// expectations held, 3 that one failed and 2 that the script was refused before the flight. Most
// scripts press the pump key at 0.5 s, which gives a change of state at a known time to judge. The
// last test flies the same events with and without expectations and wants identical outputs.
const char kOneTanker[] = "BEGIN_SHIPS\nTanker-1:VELTRIX\nEND\nEND_SHIPS\n";
// A stands first and has the focus at the start, which the test on the focus vessel counts on.
const char kTwoTankers[] = "BEGIN_SHIPS\nA:VELTRIX\nEND\nB:VELTRIX\nEND\nEND_SHIPS\n";

// One expectation with its result; each is flown in a script of its own, so the counts in the
// summary are 0 and 1.
struct Outcome {
  const char* what;
  const char* line;  // line 2 of the script, after the pump key at line 1
  int status;
  const char* said;  // in the summary, after "FILE:2: "
};

TEST(ExpectationsTest, EachFormPassesWithZeroAndFailsWithThreeNamingFileLineTimeVesselAndValues) {
  // The key at 0.5 s first shows at the step ending at 0.52 s, where pipe_pos is 0.003. At 0.6 s,
  // five steps on, it is 0.015, which passes `<= 0.01 within 0.01` because the limit becomes 0.02.
  // Both ends of a span count, so 0..0.5 at 0.02 s a step is 26 steps. A span stops at its first
  // bad step and `sometime` at its first good one. An expectation later than the end of the flight
  // fails, as it was not checked.
  const Outcome cases[] = {
      {"point passes", "5.6 expect pump_state == DEPLOY", 0,
       "t = 5.6 s, Tanker-1: pump_state == DEPLOY holds, actual DEPLOY"},
      {"point fails", "5.6 expect pump_state == READY", 3,
       "t = 5.6 s, Tanker-1: expected pump_state == READY, actual DEPLOY"},
      {"point by number, within", "0.6 @Tanker-1 expect pipe_pos <= 0.01 within 0.01", 0,
       "t = 0.6 s, Tanker-1: pipe_pos <= 0.01 within 0.01 holds, actual 0.015"},
      {"span passes", "0..0.5 expect pump_state == LOCKED", 0,
       "0..0.5 s, Tanker-1: pump_state == LOCKED held after 26 step(s), last LOCKED"},
      {"span fails at its first bad step", "0..2 expect pipe_pos == 0", 3,
       "t = 0.52 s (of 0..2 s), Tanker-1: expected pipe_pos == 0, actual 0.003"},
      {"sometime holds at its first hold", "0..6 sometime pump_state == DEPLOY", 0,
       "t = 0.52 s (of 0..6 s), Tanker-1: sometime pump_state == DEPLOY held, actual DEPLOY"},
      {"sometime fails when its span ends without one", "0..0.5 sometime pipe_pos > 0", 3,
       "0..0.5 s, Tanker-1: expected sometime pipe_pos > 0, it held after none of 26 step(s), last actual 0"},
      {"text column", "1 expect vessel != Tanker-1", 3,
       "t = 1 s, Tanker-1: expected vessel != Tanker-1, actual Tanker-1"},
      {"an angle, on the circle", "1 expect att_x_deg == 360 within 1e-9", 0,
       "t = 1 s, Tanker-1: att_x_deg == 360 within 1e-09 holds, actual "},
      {"the empty name", "1 expect docked_to == \"\"", 0, "t = 1 s, Tanker-1: docked_to == \"\" holds, actual \"\""},
      {"beyond the flight", "5 expect t >= 5", 3,
       "t = 5 s, the focus vessel: t >= 5 was not checked: no step of the flight (to 2 s) ended at or after that time"},
  };
  for (const Outcome& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir(std::to_string(&c - cases));
    WriteText(dir + "/one.scn", kOneTanker);
    WriteText(dir + "/s.inp", std::string("0.5 key 25\n") + c.line + "\n");
    // This flight ends at 2 s so that the expectation at 5 s is not reached; the others need more
    // than 5.6 s. The std::string makes the comparison one of text and not of addresses.
    const std::string until = std::string(c.what) == "beyond the flight" ? "2" : "6";
    ProgramResult r = RunSim({"run", dir + "/one.scn", "--script", dir + "/s.inp", "--until", until});
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string said = dir + "/s.inp:2: " + c.said;
    EXPECT_NE(r.out.find(said), std::string::npos) << said << "\n" << r.out;
    EXPECT_NE(r.out.find(c.status ? "expectations: 0 passed, 1 failed" : "expectations: 1 passed, 0 failed"),
              std::string::npos)
        << r.out;
    // A failure is said on standard error too, with or without --quiet.
    EXPECT_EQ(r.err.find("expectation failed: " + said) != std::string::npos, c.status == 3) << r.err;
  }
}

// The expectation fails at t = 0, the earliest moment there is, so everything the flight writes
// later shows that it went on.
TEST(ExpectationsTest, AFailureStillFliesToTheEndAndWritesEveryOutput) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/one.scn", kOneTanker);
  WriteText(dir + "/s.inp", "0 expect pump_state == READY\n");
  ProgramResult r = RunSim({"run", dir + "/one.scn", "--script", dir + "/s.inp", "--until", "1", "--quiet", "--trace",
                            dir + "/t.csv", "--save", dir + "/end.scn"});
  EXPECT_EQ(r.status, 3);
  // --quiet silences standard output, summary included; the failure still reaches standard error.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("s.inp:1: t = 0 s, Tanker-1: expected pump_state == READY, actual LOCKED"), std::string::npos)
      << r.err;
  EXPECT_NE(ReadText(dir + "/t.csv").find("\n1,Tanker-1,"), std::string::npos);  // the row at the end
  EXPECT_TRUE(Exists(dir + "/end.scn"));
}

TEST(ExpectationsTest, WithoutAVesselTheFocusVesselIsChecked) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/two.scn", kTwoTankers);
  // The key goes to B alone, so the two vessels are in different states and a check on the wrong
  // one would fail. The same unnamed form judges A at 1 s and B at 2 s, after the focus moves at
  // 1.5 s; naming A then judges it whatever the focus.
  WriteText(dir + "/s.inp",
            "0.5 @B key 25\n"
            "1 expect pump_state == LOCKED\n"  // A, the focus
            "1.5 focus B\n"
            "2 expect pump_state == DEPLOY\n"
            "2 @A expect pump_state == LOCKED\n");
  ProgramResult r = RunSim({"run", dir + "/two.scn", "--script", dir + "/s.inp", "--until", "3"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("s.inp:2: t = 1 s, A: pump_state == LOCKED holds"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("s.inp:4: t = 2 s, B: pump_state == DEPLOY holds"), std::string::npos) << r.out;
}

// A script is checked as a whole before the flight, so a mistake on its last line stops the run as
// surely as one on its first.
TEST(ExpectationsTest, ABadExpectationIsAScriptErrorBeforeAnythingFlies) {
  struct Bad {
    const char* line;
    std::string message;  // after "FILE:AT: "
    // The line of the script that is at fault; scripts of one line keep the default.
    int at = 1;
  };
  // Each message names the word that is wrong. The scenario holds Tanker-1 alone, so B is an
  // unknown vessel after @, but as a value to compare a name with it is accepted.
  const Bad cases[] = {
      {"1 expect pump == READY", "unknown column 'pump' (the trace's columns: t, vessel, pump_state,"},
      {"1 expect vessel < B", "column 'vessel' holds a name: it takes == or !=, not <"},
      {"1 expect docked_to == B within 1", "column 'docked_to' holds a name: it takes no tolerance"},
      {"1 expect pump_state == ready",
       "value 'ready' for pump_state is neither a number nor a state (LOCKED, READY, "
       "RETRACT, DEPLOY)"},
      {"1 expect propellant_kg > lots", "value 'lots' for propellant_kg is not a finite number"},
      {"1 expect t > nan", "value 'nan' for t is not a finite number"},
      {"1 expect t => 1", "operator '=>' is not one of == != < <= > >="},
      {"1 @Nobody expect t > 0", "unknown vessel 'Nobody'"},
      // The same words as the line before, which compiled, but not an operator a name takes.
      {"1 expect vessel == B\n2 expect vessel < B", "column 'vessel' holds a name: it takes == or !=, not <", 2},
      {"1 expect t == 5\n2 @Tanker-1 expect t == 5\n3 @B expect t == 5", "unknown vessel 'B'", 3},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string dir = ScratchDir(std::to_string(&c - cases));
    WriteText(dir + "/one.scn", kOneTanker);
    WriteText(dir + "/s.inp", std::string(c.line) + "\n");
    ProgramResult r = RunSim({"run", dir + "/one.scn", "--script", dir + "/s.inp", "--trace", dir + "/t.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir + "/s.inp:" + std::to_string(c.at) + ": " + c.message), std::string::npos) << r.err;
    // No trace file may exist, which shows that the refusal came before any output was begun.
    EXPECT_FALSE(Exists(dir + "/t.csv"));
  }
}

// Whatever of the rows the expectations read (the rows they read are built without the angles or the
// pump that none of them takes), the trace written in the same steps is whole.
TEST(ExpectationsTest, ExpectationsChangeNothingInTheFlight) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/one.scn", kOneTanker);
  // The pump and a yaw thrust both act, so the pump columns and the angles change during the
  // flight and a value left out of the trace would show.
  const std::string events = "0.5 key 25\n1 thrust yawleft 1\n1.5 thrust yawleft 0\n";
  const std::string judged[] = {
      "0..3 expect vrot_y_deg_s >= -100\n2 expect pump_state == DEPLOY\n",  // the pump, no angles
      "0..3 expect propellant_kg >= 0\n",                                   // neither
      "0..3 expect att_y_deg != 1000\n",                                    // the angles, no pump
      "0..3 expect pipe_pos >= 0\n0..3 expect att_z_deg != 1000\n",         // both
  };
  WriteText(dir + "/plain.inp", events);
  ProgramResult r = RunSim({"run", dir + "/one.scn", "--script", dir + "/plain.inp", "--until", "3", "--quiet",
                            "--trace", dir + "/plain.csv", "--save", dir + "/plain.scn"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& expectations : judged) {
    SCOPED_TRACE(expectations);
    // The expectations come after the same events, so the two scripts differ in nothing that acts
    // on the vessel.
    WriteText(dir + "/judged.inp", events + expectations);
    r = RunSim({"run", dir + "/one.scn", "--script", dir + "/judged.inp", "--until", "3", "--quiet", "--trace",
                dir + "/judged.csv", "--save", dir + "/judged.scn"});
    // The expectations are chosen to hold, since a failed one would give status 3 and stop the
    // test here.
    ASSERT_EQ(r.status, 0) << r.err;
    // Trace and save are compared as whole text with those of the plain flight, which was flown
    // once before the loop.
    EXPECT_EQ(ReadText(dir + "/plain.csv"), ReadText(dir + "/judged.csv"));
    EXPECT_EQ(ReadText(dir + "/plain.scn"), ReadText(dir + "/judged.scn"));
  }
}

}  // namespace
}  // namespace vxtest
