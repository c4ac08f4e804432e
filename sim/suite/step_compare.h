// A flight judged across step lengths: the trace flown at a coarser step compared with the finest at the
// times they share, each column within the tolerance the flight file gives it (exact otherwise). A module
// whose state moves per frame instead of per second, or whose readout depends on the frame rate, shows
// here and nowhere else.
#pragma once

#include <map>
#include <string>

#include "sim/judge/diff.h"

namespace sim {

struct StepComparison {
  bool readable = false;  // false: *error says why the traces could not be compared
  std::size_t shared_rows = 0;
  std::string difference;  // empty when every shared row agrees within the tolerances
};

// fine and coarse: the traces of the finest and of a coarser step; labels name them in the message
// ("dt 0.005"). Read a line at a time, so traces of any length cost memory for one row.
StepComparison CompareStepLengths(const std::string& fine, const std::string& fine_label, const std::string& coarse,
                                  const std::string& coarse_label, const std::map<std::string, Tolerance>& tolerances,
                                  const Tolerance& fallback, std::string* error);

}  // namespace sim
