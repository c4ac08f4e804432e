/*
 * Hands a snapshot's rows to the CSV in index order, stopping at the first failure; without an
 * open file a step succeeds.
 */
#include "sim/flight/trace_writer.h"

namespace sim {

bool TraceWriter::AfterStep(const StepSnapshot& snapshot, std::string* error) {
  if (!csv_.is_open()) return true;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    if (!csv_.WriteRow(snapshot.row(i), error)) return false;
  }
  return true;
}

bool TraceWriter::Finish(bool, std::string* error) { return csv_.Close(error); }

}  // namespace sim
