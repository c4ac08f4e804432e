// --trace FILE: the step observer that writes the CSV trace, a row for every vessel at the start and
// after every step, from the snapshot's rows.
#pragma once

#include <string>

#include "sim/files/trace_csv.h"
#include "sim/program/step_observer.h"

namespace sim {

class TraceWriter : public StepObserver {
 public:
  // Opens the file; false with a message. A writer never opened writes nothing and wants no rows.
  bool Open(const std::string& path, std::string* error) { return csv_.Open(path, error); }

  bool WantsRows() const override { return csv_.is_open(); }
  bool Start(const StepSnapshot& snapshot, std::string* error) override { return AfterStep(snapshot, error); }
  // Allocates nothing after warm-up.
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  // Closes the file, whole up to the last step written; false when a row could not be written.
  bool Finish(bool completed, std::string* error) override;

 private:
  TraceCsv csv_;
};

}  // namespace sim
