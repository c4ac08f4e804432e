// Host calls a test makes fail on purpose, to drive the module's handling of a failing host. A failing
// call does nothing and gives its failure value (null, false or 0); the implementation behind it is
// never reached, so it knows nothing of faults.
#pragma once

#include <bitset>
#include <string>

#include "sim/api/host_call.h"

namespace sim {

class FaultPlan {
 public:
  void Fail(HostCall call) {
    failing_.set(static_cast<std::size_t>(call));
    any_ = true;
  }
  // Every entry of that function name (both overloads of oapiVCRegisterArea); false for a name the
  // host API does not have.
  bool Fail(const std::string& name);
  void Clear() {
    failing_.reset();
    any_ = false;
  }
  bool Fails(HostCall call) const { return any_ && failing_.test(static_cast<std::size_t>(call)); }
  bool any() const { return any_; }

 private:
  std::bitset<kHostCallCount> failing_;
  bool any_ = false;
};

}  // namespace sim
