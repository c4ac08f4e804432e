// What a step reads and writes of every vessel, kept by the fleet in one array in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sim/world/vec.h"

namespace sim {

struct Kinematics {
  Vec3 pos;   // global frame, m
  Vec3 vel;   // m/s
  Mat3 rot;   // vessel frame to global frame
  Vec3 vrot;  // angular velocity in the vessel frame, rad/s
};

// Whether pose, motion and a propellant total are finite numbers. A double is infinite or NaN exactly
// when its exponent bits are all ones; adding one to an all-ones exponent carries into the sign bit, so
// one OR over the numbers' bits holds the answer, without branches or floating-point work. Read a double
// at a time: a step has just stored them so, and a read across two stores waits for both to land.
inline bool FiniteMotion(const Kinematics& k, double propellant) {
  static_assert(sizeof(Kinematics) == 18 * sizeof(double), "Kinematics is 18 doubles");
  const std::uint64_t kExponent = 0x7FF0000000000000u, kOne = 0x0010000000000000u, kSign = 0x8000000000000000u;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&k);
  std::uint64_t b;
  std::memcpy(&b, &propellant, sizeof b);
  std::uint64_t carried = (b & kExponent) + kOne;
  for (std::size_t i = 0; i < 18; ++i) {
    std::memcpy(&b, bytes + i * sizeof b, sizeof b);
    carried |= (b & kExponent) + kOne;
  }
  return (carried & kSign) == 0;
}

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
