/*
 * Checks the trace's CSV text from both ends: exact strings pin the header and the layout of a
 * row, and rows parsed back through vxtest::ParseCsv must give the values that went in.
 * AppendTraceRow writes a row without a header, so tests that parse its output put kTraceHeader in
 * front, which lets them look fields up by column name. The last test goes through a file instead,
 * with Open, WriteRow and Close in that order, each reporting failure through an error string.
 */
#include "sim/files/trace_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/fixtures/csv_table.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The same bits: -0 is not 0 here.
// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are the point
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TraceCsvTest, HeaderKeepsTheOldColumnsFirstAndNamesEveryUnit) {
  EXPECT_STREQ(kTraceHeader,
               "t,vessel,pump_state,pipe_pos,pipe_anim,propellant_kg,docked,"
               "pos_x_m,pos_y_m,pos_z_m,vel_x_m_s,vel_y_m_s,vel_z_m_s,att_x_deg,att_y_deg,att_z_deg,"
               "vrot_x_deg_s,vrot_y_deg_s,vrot_z_deg_s,mass_kg,"
               "level_pitchup,level_pitchdown,level_yawleft,level_yawright,level_bankleft,level_bankright,"
               "level_right,level_left,level_up,level_down,level_forward,level_back,docked_to");
}

TEST(TraceCsvTest, EveryNumberReadsBackToTheSameDouble) {
  // Values that lose something if written with too few digits or a careless format: 0.1 + 0.2
  // needs 17 significant digits to differ from 0.3, -0.0 must keep its sign, and 5e-324 and max()
  // are the ends of the double range.
  const double values[] = {0.1 + 0.2,       1.0 / 3.0,          -0.0, 5e-324, std::numeric_limits<double>::max(),
                           -1234567.891011, 13.040000000000001, 1e-5};
  for (double v : values) {
    TraceRow row;
    row.t = v;
    row.vessel = "A";
    row.pipe_pos = v;
    // The middle coordinate is negated, so each value is tried with both signs and a swap with a
    // neighbouring column shows.
    row.pos = {v, -v, v};
    // Index 11 is the last of the twelve levels, which the header calls level_back.
    row.levels[11] = v;
    std::string text = std::string(kTraceHeader) + "\n";
    AppendTraceRow(row, &text);
    vxtest::CsvTable table = vxtest::ParseCsv(text);
    ASSERT_TRUE(table.well_formed) << table.error << text;
    ASSERT_EQ(table.rows.size(), 1u);
    for (const char* column : {"t", "pipe_pos", "pos_x_m", "level_back"}) {
      EXPECT_TRUE(SameDouble(table.Number(0, column), v)) << column << " = " << table.Field(0, column);
    }
    EXPECT_TRUE(SameDouble(table.Number(0, "pos_y_m"), -v)) << table.Field(0, "pos_y_m");
  }
}

TEST(TraceCsvTest, TextFieldsAreQuotedOnlyWhereAReaderNeedsIt) {
  struct Case {
    const char* name;
    const char* written;  // as the field stands in the file
  };
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote
  // inside is doubled; a space alone does not.
  const Case cases[] = {
      {"Tanker-1", "Tanker-1"},         {"Tanker 1", "Tanker 1"},
      {"Red,Leader", "\"Red,Leader\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""},
  };
  for (const Case& c : cases) {
    TraceRow row;
    row.vessel = c.name;
    row.docked_to = c.name;
    std::string line;
    AppendTraceRow(row, &line);
    const std::string written = c.written;
    // t is left at 0 and vessel is the second column, so the line must start with "0," and then
    // the field; the 2 counts those two characters.
    EXPECT_EQ(line.compare(0, 2 + written.size(), "0," + written), 0) << line;
    // docked_to is the last column: the tail compared is a comma, the field and the newline, hence
    // the extra 2.
    EXPECT_EQ(line.substr(line.size() - written.size() - 2), "," + written + "\n") << line;
    vxtest::CsvTable table = vxtest::ParseCsv(std::string(kTraceHeader) + "\n" + line);
    ASSERT_TRUE(table.well_formed) << table.error << line;
    ASSERT_EQ(table.rows.size(), 1u) << line;
    EXPECT_EQ(table.Field(0, "vessel"), c.name);
    EXPECT_EQ(table.Field(0, "docked_to"), c.name);
    // The row sets only docked_to; the docked column follows from that name not being empty.
    EXPECT_EQ(table.Field(0, "docked"), "1");
  }
}

TEST(TraceCsvTest, AFreeVesselHasAnEmptyMateAndDockedZero) {
  TraceRow row;
  row.vessel = "A";
  row.pump_state = 3;
  std::string line;
  AppendTraceRow(row, &line);
  // The line ends in a comma because docked_to, the last column, is empty.
  EXPECT_EQ(line, "0,A,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n");
}

TEST(TraceCsvTest, FileHoldsTheHeaderThenTheRows) {
  std::string path = vxtest::ScratchDirForCurrentTest() + "/trace.csv";
  TraceCsv csv;
  std::string error;
  ASSERT_TRUE(csv.Open(path, &error)) << error;
  TraceRow row;
  row.vessel = "A";
  EXPECT_TRUE(csv.WriteRow(row, &error)) << error;
  row.t = 0.5;
  EXPECT_TRUE(csv.WriteRow(row, &error)) << error;
  ASSERT_TRUE(csv.Close(&error)) << error;
  vxtest::CsvTable table = vxtest::ParseCsv(vxtest::ReadText(path));
  EXPECT_TRUE(table.well_formed);
  ASSERT_EQ(table.rows.size(), 2u);
  // Both rows are vessel A, so the time alone picks the second one, index 1 counted from zero.
  EXPECT_EQ(table.RowAt(0.5, "A"), 1);
}

}  // namespace
}  // namespace sim
