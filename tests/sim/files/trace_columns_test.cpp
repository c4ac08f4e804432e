// The one list of what a step shows: the table, the header and the CSV row all come from it, so they
// must agree column by column; the kinds decide how each column is compared and shown.
#include "sim/files/trace_columns.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "sim/files/csv_reader.h"
#include "sim/files/trace_csv.h"

namespace sim {
namespace {

TEST(TraceColumnsTest, NamesAreTheTraceHeaderInOrder) {
  std::string names;
  for (std::size_t i = 0; i < TraceColumnCount(); ++i) names += (i ? "," : "") + std::string(TraceColumns()[i].name);
  EXPECT_EQ(names, kTraceHeader);
  EXPECT_EQ(TraceColumnList().substr(0, 21), "t, vessel, pump_state");
}

TEST(TraceColumnsTest, EveryColumnReadsWhatTheTraceWritesInItsPlace) {
  // Every field of the row a different value, so a column reading its neighbour shows.
  TraceRow row;
  row.t = 1.5;
  row.vessel = "Tanker-1";
  row.pump_state = 2;
  row.pipe_pos = 0.25;
  row.pipe_anim = 0.375;
  row.propellant_kg = 1000.5;
  row.docked_to = "Tanker-2";
  row.pos = {11, 12, 13};
  row.vel = {21, 22, 23};
  row.att_deg = {31, 32, 33};
  row.vrot_deg_s = {41, 42, 43};
  row.mass_kg = 2000.25;
  for (int i = 0; i < kTraceGroups; ++i) row.levels[i] = (i + 1) / 16.0;
  std::string line;
  AppendTraceRow(row, &line);
  LineReader lines;
  lines.OpenText(line, "row");
  CsvReader reader(&lines);
  std::vector<std::string> fields;
  std::string error;
  ASSERT_TRUE(reader.Next(&fields, &error)) << error;
  ASSERT_EQ(fields.size(), TraceColumnCount());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TraceColumn& column = TraceColumns()[i];
    SCOPED_TRACE(column.name);
    // A column has the reader of its kind and only that one.
    EXPECT_EQ(column.text != nullptr, column.kind == ColumnKind::kName);
    EXPECT_EQ(column.number != nullptr, column.kind != ColumnKind::kName);
    if (column.kind == ColumnKind::kName) {
      EXPECT_EQ(column.text(row), fields[i]);
    } else {
      double written = 0;
      ASSERT_EQ(std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), written).ec, std::errc());
      EXPECT_EQ(column.number(row), written);
    }
  }
  EXPECT_EQ(FindTraceColumn("Pump_State"), nullptr);
}

TEST(TraceColumnsTest, KindsAndUnitsAreThoseTheNamesSay) {
  struct Case {
    const char* name;
    ColumnKind kind;
    const char* unit;
  };
  const Case cases[] = {
      {"t", ColumnKind::kNumber, "s"},           {"vessel", ColumnKind::kName, ""},
      {"pump_state", ColumnKind::kState, ""},    {"docked_to", ColumnKind::kName, ""},
      {"att_x_deg", ColumnKind::kAngle, "deg"},  {"att_y_deg", ColumnKind::kAngle, "deg"},
      {"att_z_deg", ColumnKind::kAngle, "deg"},  {"vrot_z_deg_s", ColumnKind::kNumber, "deg/s"},
      {"vel_y_m_s", ColumnKind::kNumber, "m/s"}, {"mass_kg", ColumnKind::kNumber, "kg"},
  };
  for (const Case& c : cases) {
    const TraceColumn* column = FindTraceColumn(c.name);
    ASSERT_NE(column, nullptr) << c.name;
    EXPECT_EQ(column->kind, c.kind) << c.name;
    EXPECT_STREQ(column->unit, c.unit) << c.name;
  }
  // The attitude is the only angle: a rate in deg/s is compared as a plain number.
  std::size_t angles = 0;
  for (std::size_t i = 0; i < TraceColumnCount(); ++i) angles += TraceColumns()[i].kind == ColumnKind::kAngle;
  EXPECT_EQ(angles, 3u);
}

}  // namespace
}  // namespace sim
