#include "sim/world/lone_body.h"

#include <cstdint>
#include <cstring>

#include "sim/world/matrix.h"

namespace sim {
namespace detail {
namespace {

// Component-wise product of a diagonal (given as a vector) with v: what the diagonal matrix's product
// gives without its zero terms.
Vec3 Scale(Vec3 d, Vec3 v) { return Vec3{d.x * v.x, d.y * v.y, d.z * v.z}; }

// Whether the numbers a step leaves its zero terms beside allow it. Kept as bits, without branches:
// a number is infinite or NaN exactly when its exponent bits are all ones, and adding one to those
// carries into the sign bit.
class Checks {
 public:
  // A zero times x is a signed zero.
  void Finite(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    carried_ |= (b & kExponent) + kOne;
  }
  void Finite(Vec3 v) { Finite(v.x), Finite(v.y), Finite(v.z); }
  void Finite(const Mat3& m) { Finite(m.r0), Finite(m.r1), Finite(m.r2); }
  // A signed zero added to x leaves x as it is (infinities and NaN included).
  void NonZero(Vec3 v) { zero_ |= (v.x == 0) | (v.y == 0) | (v.z == 0); }
  bool ok() const { return (carried_ & kSign) == 0 && !zero_; }

 private:
  static constexpr std::uint64_t kExponent = 0x7FF0000000000000u, kOne = 0x0010000000000000u,
                                 kSign = 0x8000000000000000u;
  std::uint64_t carried_ = 0;
  bool zero_ = false;
};

}  // namespace

LoneBody MakeLoneBody(Vec3 pmi, double mass) {
  LoneBody body;
  body.mass = mass;
  body.inertia = pmi * mass;
  body.can_turn = body.inertia.x > 0 && body.inertia.y > 0 && body.inertia.z > 0;
  if (body.can_turn) body.inverse = Vec3{1 / body.inertia.x, 1 / body.inertia.y, 1 / body.inertia.z};
  return body;
}

const LoneBody& LoneBodyCache::Get(Vec3 pmi, double mass) {
  const double key[4] = {pmi.x, pmi.y, pmi.z, mass};
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): four doubles; the bits are the point
  if (valid_ && std::memcmp(key, key_, sizeof key) == 0) return body_;
  std::memcpy(key_, key, sizeof key);
  valid_ = true;
  body_ = MakeLoneBody(pmi, mass);
  return body_;
}

bool StepTurningUnpushed(Kinematics& k, const LoneBody& body, double dt, bool* finite) {
  // Each line is the general step's with its zero terms gone; the checks say why each may go. The
  // centre of mass is the vessel's centre, so the centre's and its velocity's terms are the pose's
  // and motion's own; with no force, the velocity is kept.
  // Of the numbers a zero term multiplies (the attitude, the turn rate, the momentum held, its drifts,
  // the new attitude and what it keeps), the new turn rate alone is checked: with a finite step, any
  // of them infinite or NaN makes it so. Each feeds the next through products with the finite,
  // nonzero numbers checked below or with the positive inverse (a zero factor makes 0 × ∞ a NaN) and
  // through sums; an infinite or NaN turn makes the angle so, then cos, and every entry of the turned
  // attitude NaN.
  Checks checks;
  checks.Finite(k.pos), checks.Finite(k.vel);
  checks.Finite(dt);
  if (body.mass > 0) checks.Finite(dt / body.mass);  // the zero force's term
  checks.NonZero(k.pos), checks.NonZero(k.vel);
  const Vec3 spin = Scale(body.inertia, k.vrot);  // and a zero torque's term
  checks.NonZero(spin);
  const Vec3 momentum = k.rot * spin;
  const Vec3 held = Transposed(k.rot) * momentum;
  Vec3 w = Scale(body.inverse, held);
  checks.NonZero(w);
  for (int i = 0; i < 2; ++i) {
    const Vec3 drifted = held - Cross(w, held) * (dt / 2);
    w = Scale(body.inverse, drifted);
    checks.NonZero(w);
  }
  const Mat3 turned = Orthonormalized(k.rot * RotationAbout(w * dt));
  const Vec3 kept = Transposed(turned) * momentum;
  const Vec3 vrot = Scale(body.inverse, kept);
  checks.NonZero(vrot);
  checks.Finite(vrot);  // the new turn rate's term in the new velocity, and all the above
  Vec3 pos = k.pos + k.vel * dt;
  checks.NonZero(pos);
  if (!checks.ok()) return false;
  Checks out;
  out.Finite(pos);
  *finite = out.ok();
  k.pos = pos;
  k.rot = turned;
  k.vrot = vrot;
  return true;
}

}  // namespace detail
}  // namespace sim
