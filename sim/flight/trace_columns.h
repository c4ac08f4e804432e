// The trace's columns as a table: each column's name and how to read it from a TraceRow, in the order
// the trace writes them, so that whatever names a column (an expectation, the summary) reads what the
// trace shows under that name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sim/files/trace_csv.h"

namespace sim {

enum class ColumnKind {
  kNumber,
  kText,       // the vessel's and its mate's names
  kPumpState,  // a number that also goes by the craft's names for it (READY)
};

struct TraceColumn {
  const char* name;
  ColumnKind kind;
  double (*number)(const TraceRow&);          // kNumber and kPumpState
  std::string_view (*text)(const TraceRow&);  // kText
  // An angle in degrees: -180 and 180 are the same attitude, so two values compare on the circle.
  bool angle = false;
};

// Every column, in trace order; the names joined by commas are the trace's header.
const TraceColumn* TraceColumns();
std::size_t TraceColumnCount();

// The column of that name, or null.
const TraceColumn* FindTraceColumn(std::string_view name);

// "t, vessel, pump_state, ..." for messages that list what there is.
std::string TraceColumnList();

}  // namespace sim
