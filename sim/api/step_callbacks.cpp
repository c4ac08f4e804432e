// The host's own step callbacks named to the world, so that the step calls a module object only for
// those its class overrides. Named when the host library is loaded, before any session exists.
#include "sim/session/step_callbacks.h"
#include "host/vessel_api.h"
#include "sim/api/host_calls.h"

namespace sim {
namespace {

bool AnyCallWatched() { return Watched(); }

[[maybe_unused]] const bool named = [] {
  // The base class's own table, read from an object of it: the implementations every class that leaves
  // a callback alone inherits.
  const VESSEL2 plain(nullptr, 1);
  const void* const* table = *reinterpret_cast<const void* const* const*>(&plain);
  BaseStepCallbacks callbacks;
  callbacks.pre_step = table[TableSlot(&VESSEL2::clbkPreStep)];
  callbacks.post_step = table[TableSlot(&VESSEL2::clbkPostStep)];
  callbacks.watched = &AnyCallWatched;
  SetBaseStepCallbacks(callbacks);
  return true;
}();

}  // namespace
}  // namespace sim
