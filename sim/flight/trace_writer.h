// --trace FILE: the step observer that writes the CSV trace, a row for every vessel at the start and
// after every step, from the snapshot's rows.
#pragma once

#include <string>

#include "sim/files/trace_csv.h"
#include "sim/flight/step_observer.h"

namespace sim {

class TraceWriter : public StepObserver {
 public:
  // Opens the file; false with a message. A writer never opened writes nothing and wants no rows.
  bool Open(const std::string& path, std::string* error) { return csv_.Open(path, error); }
  bool is_open() const { return csv_.is_open(); }
  // Opened before the start or never: a split reopens only an open one.
  bool WatchesSteps() const override { return is_open(); }

  bool Start(const StepSnapshot& snapshot, std::string* error) override { return AfterStep(snapshot, error); }
  // Allocates nothing after warm-up; false with the system's reason as soon as a write fails.
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  // Puts the file in place, whole up to the last step written; false when it could not be written,
  // naming the temporary file its rows are kept in.
  bool Finish(bool completed, std::string* error) override;
  // The flight failed: the rows so far stay in their temporary file, whose path is returned (empty
  // when the trace went straight into a FIFO or a device); the earlier trace stays.
  std::string Abandon() { return csv_.Abandon(); }

 private:
  TraceCsv csv_;
};

}  // namespace sim
