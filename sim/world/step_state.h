// What a step reads and writes of every vessel, kept by the fleet in one array in list order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/world/vec.h"

namespace sim {

struct Kinematics {
  Vec3 pos;   // global frame, m
  Vec3 vel;   // m/s
  Mat3 rot;   // vessel frame to global frame
  Vec3 vrot;  // angular velocity in the vessel frame, rad/s
};

// Which of a vessel's thrusters have a level above zero, so that a step visits those alone: bit i for
// the thruster at index i of the first 64; `beyond` when one further on may be lit (a step then looks
// at every thruster, and clears it on finding none lit there).
struct LitThrusters {
  std::uint64_t first = 0;
  bool beyond = false;
  bool any() const { return first != 0 || beyond; }
};

struct StepState {
  // A vessel outside a fleet keeps its own, from a part pool (part_pool.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  Kinematics motion;
  LitThrusters lit;
  bool non_finite = false;  // as the last pass over the fleet found it (see Fleet::FiniteKnown)
};

}  // namespace sim
