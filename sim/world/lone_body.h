// A lone vessel as its step sees it, and the step of one that turns with no thruster lit, done without the
// terms a lone vessel makes exactly zero.
#pragma once

#include <cstdint>
#include <cstring>

#include "sim/world/step_state.h"
#include "sim/world/vec.h"

namespace sim {
namespace detail {

// A lone vessel's body: centred on the vessel, its inertia the diagonal mass × PMI (see SingleBody).
struct LoneBody {
  double mass = 0;        // kg
  Vec3 inertia;           // the diagonal, kg m²
  Vec3 inverse;           // its reciprocals, when can_turn
  bool can_turn = false;  // every diagonal term positive
};

// The lone body of mass properties (pmi, mass).
LoneBody MakeLoneBody(Vec3 pmi, double mass);

// The lone body of the last mass properties asked for, kept: a vessel that neither burns nor docks asks
// for the same one every step, and the reciprocals are most of the cost.
class LoneBodyCache {
 public:
  // Inline, and compared in registers: a key array compared with memcmp went through the stack in
  // pieces of other sizes than it was written in, and the loads waited on the stores.
  const LoneBody& Get(const Vec3& pmi, double mass) {
    const std::uint64_t differ = (Bits(pmi.x) ^ key_[0]) | (Bits(pmi.y) ^ key_[1]) | (Bits(pmi.z) ^ key_[2]) |
                                 (Bits(mass) ^ key_[3]);
    return valid_ && differ == 0 ? body_ : Make(pmi, mass);
  }

 private:
  const LoneBody& Make(const Vec3& pmi, double mass);
  static std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  }

  std::uint64_t key_[4] = {};  // the bits of pmi and mass (signed zeros give other bodies)
  bool valid_ = false;
  LoneBody body_;
};

// The general step (AdvanceBody in physics.h) of a lone body, no force and no torque, for finite
// numbers gives results bit for bit equal to this shorter one: its centre of mass is zero and its
// inertia's off-diagonal terms are zeros, so each term they make is a signed zero, and adding a signed
// zero to a number leaves it as it is, unless that number is itself zero (then the signs decide) or the
// zero came from an infinity or NaN. The step checks for those cases as it goes and leaves k as it was,
// returning false, when one arises (the general step then runs); otherwise it moves k on by dt and says
// in *finite whether the results are finite numbers. Needs body.can_turn.
bool StepTurningUnpushed(Kinematics& k, const LoneBody& body, double dt, bool* finite);

}  // namespace detail
}  // namespace sim
