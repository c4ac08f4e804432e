/*
 * Marks each host call whose name matches, scanning the whole list because overloads share one
 * name.
 */
#include "sim/api/fault_plan.h"

namespace sim {

bool FaultPlan::Fail(const std::string& name) {
  bool found = false;
  for (std::size_t i = 0; i < kHostCallCount; ++i) {
    const HostCall call = static_cast<HostCall>(i);
    if (name == HostCallName(call)) {
      Fail(call);
      found = true;
    }
  }
  return found;
}

}  // namespace sim
