// The step's callbacks into a module object, as bits: those its class overrides, which the step calls.
#pragma once

#include <cstdint>

namespace sim {

enum StepCallback : std::uint8_t {
  kPreStep = 1,
  kPostStep = 2,
  kEveryStepCallback = kPreStep | kPostStep,
};

}  // namespace sim
