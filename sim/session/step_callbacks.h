// Which of the step's callbacks a vessel's module object must be called for. A callback its class does
// not override is the host's own, empty one: while no call is watched (traced, or possibly failing),
// the step need not call it.
#pragma once

#include <cstdint>
#include <cstring>

#include "sim/world/step_callback.h"

class VESSEL2;

namespace sim {

// The slot of a virtual member in its class's table: in the Itanium C++ ABI (g++, clang, MinGW) a
// pointer to a virtual member holds 1 + the slot's byte offset.
template <typename F>
std::size_t TableSlot(F f) {
  std::uintptr_t raw = 0;
  static_assert(sizeof(F) >= sizeof(raw), "a member pointer holds at least a word");
  std::memcpy(&raw, &f, sizeof raw);
  return (raw - 1) / sizeof(void*);
}

// The host's own implementations of the two, and whether host calls are watched now; named by the API
// layer, which defines them. Until it has, every object is called for both.
struct BaseStepCallbacks {
  const void* pre_step = nullptr;
  const void* post_step = nullptr;
  bool (*watched)() = nullptr;
};
void SetBaseStepCallbacks(const BaseStepCallbacks& base);
// The StepCallback bits of the callbacks the object's class overrides: a slot of its table that holds
// the base implementation is one its class leaves alone. Read from the object's table, which is its
// class's: two loads when a vessel is made. Where a class's table holds an import stub for the base
// implementation instead (a Windows module importing the base classes from Orbiter.exe), every slot
// differs, and every callback is called.
std::uint8_t StepCallbacksOf(const VESSEL2* object);
// Whether every object must be called now, overridden or not: host calls are watched.
bool EveryStepCallbackCalled();

}  // namespace sim
