#include "sim/files/trace_columns.h"

namespace sim {
namespace {

using Row = const TraceRow&;

// A column's value as the other kind, for the reader its kind leaves null: never called.
constexpr double AsNumber(double value) { return value; }
constexpr double AsNumber(std::string_view) { return 0; }
constexpr std::string_view AsText(double) { return {}; }
constexpr std::string_view AsText(std::string_view text) { return text; }

#define VX_TABLE_ENTRY(name, unit, kind, read)                                                        \
  {#name, unit, ColumnKind::kind,                                                                     \
   ColumnKind::kind == ColumnKind::kName ? nullptr : +[](Row r) -> double { return AsNumber(read); }, \
   ColumnKind::kind == ColumnKind::kName ? +[](Row r) -> std::string_view { return AsText(read); } : nullptr},
// constexpr: initialised before any code runs, so a table elsewhere may look columns up as it starts.
constexpr TraceColumn kColumns[] = {VX_TRACE_COLUMNS(VX_TABLE_ENTRY)};
#undef VX_TABLE_ENTRY

}  // namespace

#define VX_HEADER_NAME(name, unit, kind, read) "," #name
// Every name after a comma; the header skips the first one.
const char* const kTraceHeader = &VX_TRACE_COLUMNS(VX_HEADER_NAME)[1];
#undef VX_HEADER_NAME

const TraceColumn* TraceColumns() { return kColumns; }
std::size_t TraceColumnCount() { return sizeof kColumns / sizeof kColumns[0]; }

const TraceColumn* FindTraceColumn(std::string_view name) {
  for (const TraceColumn& column : kColumns) {
    if (name == column.name) return &column;
  }
  return nullptr;
}

std::string TraceColumnList() {
  std::string list;
  for (const TraceColumn& column : kColumns) list += (list.empty() ? "" : ", ") + std::string(column.name);
  return list;
}

}  // namespace sim
