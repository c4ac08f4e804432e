#include "sim/session/step_callbacks.h"

#include "host/vessel_api.h"

namespace sim {
namespace {

BaseStepCallbacks base;

}  // namespace

void SetBaseStepCallbacks(const BaseStepCallbacks& callbacks) { base = callbacks; }

std::uint8_t StepCallbacksOf(const VESSEL2* object) {
  if (!object || !base.pre_step || !base.post_step) return kEveryStepCallback;
  // VESSEL has no virtual members, so VESSEL2's table pointer is the object's first word.
  const void* const* table = *reinterpret_cast<const void* const* const*>(object);
  static const std::size_t pre = TableSlot(&VESSEL2::clbkPreStep), post = TableSlot(&VESSEL2::clbkPostStep);
  std::uint8_t calls = 0;
  if (table[pre] != base.pre_step) calls |= kPreStep;
  if (table[post] != base.post_step) calls |= kPostStep;
  return calls;
}

bool EveryStepCallbackCalled() { return !base.watched || base.watched(); }

}  // namespace sim
