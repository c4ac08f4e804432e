// The step observers that only read the snapshot's rows, fed hand-made snapshots: what they conclude
// from what a step shows, without a world or a flight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/files/script.h"
#include "sim/judge/expectations.h"
#include "sim/report/report_series.h"

namespace sim {
namespace {

// Two vessels: A free, B docked to A; B has the pump deployed and moves at 3-4-0 m/s.
std::vector<TraceRow> Rows(double t, int b_state, double b_pipe) {
  std::vector<TraceRow> rows(2);
  rows[0].t = rows[1].t = t;
  rows[0].vessel = "A";
  rows[1].vessel = "B";
  rows[1].docked_to = "A";
  rows[1].pump_state = b_state;
  rows[1].pipe_pos = b_pipe;
  rows[1].vel = {3, 4, 0};
  return rows;
}

ExpectationChecker Checker(const std::string& script_text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(script_text, "s.inp", &script, &error)) << error;
  ExpectationList expectations;
  EXPECT_TRUE(CompileExpectations(script, &expectations, &error)) << error;
  return ExpectationChecker(std::move(expectations));
}

TEST(StepObserversTest, ExpectationsReadTheNamedVesselOrTheFocusAndJudgeSpansToTheirEnd) {
  ExpectationChecker checker = Checker(
      "0 @B expect docked_to == A\n"
      "0..1 expect pump_state == DEPLOY\n"           // the focus vessel: B
      "0.5 @A expect pipe_pos > 0\n"                 // A's pipe never moves
      "0..2 @B expect pipe_pos <= 0.5 within 0.1\n"  // breaks at t = 2
      "5 expect pump_state == READY\n");             // after the flight: never checked
  std::string error;
  const std::vector<TraceRow> t0 = Rows(0, 3, 0);
  ASSERT_TRUE(checker.Start(StepSnapshot(0, 0, t0, 1), &error));
  for (int step = 1; step <= 4; ++step) {
    const double t = 0.5 * step;
    const std::vector<TraceRow> rows = Rows(t, 3, step < 4 ? 0.5 : 0.75);
    ASSERT_TRUE(checker.AfterStep(StepSnapshot(t, step, rows, 1), &error));
  }
  ASSERT_TRUE(checker.Finish(true, &error));
  ASSERT_EQ(checker.size(), 5u);
  std::vector<ExpectationResult> r;
  for (std::size_t i = 0; i < checker.size(); ++i) r.push_back(checker.result(i));
  EXPECT_TRUE(r[0].passed);
  EXPECT_EQ(r[0].actual, "A");
  EXPECT_TRUE(r[1].passed);
  EXPECT_EQ(r[1].vessel, "B");
  EXPECT_EQ(r[1].actual, "DEPLOY");
  EXPECT_EQ(r[1].checks, 3);  // t = 0, 0.5, 1
  EXPECT_FALSE(r[2].passed);
  EXPECT_EQ(r[2].vessel, "A");
  EXPECT_EQ(r[2].time, 0.5);
  EXPECT_FALSE(r[3].passed);
  EXPECT_EQ(r[3].time, 2);
  EXPECT_EQ(r[3].actual, "0.75");
  EXPECT_FALSE(r[4].checked);
  EXPECT_FALSE(r[4].passed);
  EXPECT_EQ(checker.failed(), 3u);
}

TEST(StepObserversTest, WithoutAFocusVesselAnUnnamedExpectationReadsTheFirst) {
  ExpectationChecker checker = Checker("0 expect vessel == A\n");
  std::string error;
  const std::vector<TraceRow> rows = Rows(0, 0, 0);
  ASSERT_TRUE(checker.Start(StepSnapshot(0, 0, rows), &error));
  ASSERT_TRUE(checker.Finish(true, &error));
  EXPECT_TRUE(checker.result(0).passed) << checker.result(0).actual;
}

// Enough expectations that their results are set up beside the flight: each reads as never checked
// until a step checks it, from the first moment on, and the checks land on the right ones.
TEST(StepObserversTest, ManyExpectationsResultsAreWhole) {
  constexpr std::size_t kCount = 100000;
  std::string text;
  for (std::size_t i = 0; i < kCount; ++i) text += i % 3 ? "5 expect pump_state == READY\n" : "0 expect pipe_pos > 1\n";
  ExpectationChecker checker = Checker(text);
  EXPECT_FALSE(checker.result(kCount - 1).checked);
  std::string error;
  const std::vector<TraceRow> rows = Rows(0, 3, 0);
  ASSERT_TRUE(checker.Start(StepSnapshot(0, 0, rows, 1), &error));
  ASSERT_TRUE(checker.Finish(true, &error));
  std::size_t checked = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const ExpectationResult r = checker.result(i);
    ASSERT_EQ(r.checked, i % 3 == 0) << i;
    ASSERT_FALSE(r.passed) << i;
    ASSERT_EQ(r.checks, i % 3 ? 0 : 1) << i;
    checked += r.checked ? 1 : 0;
  }
  EXPECT_EQ(checked, (kCount + 2) / 3);
  EXPECT_EQ(checker.failed(), kCount);
}

TEST(StepObserversTest, ReportSeriesKeepsTheFirstVesselsAndTheirSpeed) {
  ReportSeries series;
  std::string error;
  std::vector<TraceRow> rows(kReportVessels + 2);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < rows.size(); ++i) names.push_back("V" + std::to_string(i));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].vessel = names[i];
    rows[i].vel = {3, 4, 0};
    rows[i].pump_state = 1;
  }
  ASSERT_TRUE(series.Start(StepSnapshot(0, 0, rows), &error));
  for (TraceRow& row : rows) row.t = 1, row.pump_state = 2, row.vrot_deg_s.z = -1.5;
  ASSERT_TRUE(series.AfterStep(StepSnapshot(1, 1, rows), &error));
  EXPECT_EQ(series.fleet(), kReportVessels + 2);
  ASSERT_EQ(series.vessels().size(), kReportVessels);
  EXPECT_EQ(series.vessels().back().vessel, "V" + std::to_string(kReportVessels - 1));
  EXPECT_EQ(series.t1(), 1);
  const auto& q = series.vessels()[0].quantities;
  using P = std::vector<std::pair<double, double>>;
  EXPECT_EQ(q[static_cast<std::size_t>(ReportQuantity::kSpeed)].Points(), (P{{0, 5}, {1, 5}}));
  EXPECT_EQ(q[static_cast<std::size_t>(ReportQuantity::kPumpState)].Points(), (P{{0, 1}, {1, 2}}));
  EXPECT_EQ(q[static_cast<std::size_t>(ReportQuantity::kVrotZ)].Points(), (P{{0, 0}, {1, -1.5}}));
}

}  // namespace
}  // namespace sim
