#include "sim/world/lone_body.h"

#include <emmintrin.h>

#include <cmath>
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

// Normalized(a) (vec.h) given d = Dot(a, a), bit for bit: the root of d, then its reciprocal, then
// the product. The rows of an attitude have lengths within a few ulps of one, and for those d a table
// made of the same two operations gives the reciprocal with a load, in place of a square root and a
// division on the step's chain of dependent operations (a tenth of the step).
class UnitNormalizer {
 public:
  UnitNormalizer() {
    for (std::uint64_t i = 0; i < kSize; ++i) reciprocal_[i] = 1.0 / std::sqrt(FromBits(kOne + i - kHalf));
  }
  Vec3 Normalized(Vec3 a, double d) const {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const std::uint64_t i = bits - kOne + kHalf;  // d's place among the doubles around one
    if (i < kSize) return a * reciprocal_[i];
    const double l = std::sqrt(d);
    return l > 0 ? a * (1.0 / l) : a;
  }

 private:
  static double FromBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  static constexpr std::uint64_t kOne = 0x3FF0000000000000u, kHalf = 32, kSize = 2 * kHalf + 1;  // 1.0's bits
  double reciprocal_[kSize];
};

const UnitNormalizer kUnit;

// *to = v, x and y in one store.
void Put(Vec3* to, Vec3 v) {
  _mm_storeu_pd(&to->x, _mm_set_pd(v.y, v.x));
  _mm_store_sd(&to->z, _mm_set_sd(v.z));
}

}  // namespace

LoneBody MakeLoneBody(Vec3 pmi, double mass) {
  LoneBody body;
  body.mass = mass;
  body.inertia = pmi * mass;
  body.can_turn = body.inertia.x > 0 && body.inertia.y > 0 && body.inertia.z > 0;
  if (body.can_turn) body.inverse = Vec3{1 / body.inertia.x, 1 / body.inertia.y, 1 / body.inertia.z};
  return body;
}

const LoneBody& LoneBodyCache::Make(const Vec3& pmi, double mass) {
  key_[0] = Bits(pmi.x), key_[1] = Bits(pmi.y), key_[2] = Bits(pmi.z), key_[3] = Bits(mass);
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
  // Orthonormalized (matrix.h), its rows normalized through kUnit and held apart: as one Mat3 they went
  // through the stack in pieces of other sizes than they were written in, and the loads waited.
  const Mat3 m = k.rot * RotationAbout(w * dt);
  const Vec3 r0 = kUnit.Normalized(m.r0, Dot(m.r0, m.r0));
  const Vec3 u = m.r1 - r0 * Dot(r0, m.r1);
  const Vec3 r1 = kUnit.Normalized(u, Dot(u, u));
  const Vec3 r2 = Cross(r0, r1);
  const Vec3 kept = Transposed(Mat3{r0, r1, r2}) * momentum;
  const Vec3 vrot = Scale(body.inverse, kept);
  checks.NonZero(vrot);
  checks.Finite(vrot);  // the new turn rate's term in the new velocity, and all the above
  Vec3 pos = k.pos + k.vel * dt;
  checks.NonZero(pos);
  if (!checks.ok()) return false;
  Checks out;
  out.Finite(pos);
  *finite = out.ok();
  // Row by row from the registers (whole copies went through the stack, as above).
  k.pos = pos;
  Put(&k.rot.r0, r0), Put(&k.rot.r1, r1), Put(&k.rot.r2, r2);
  Put(&k.vrot, vrot);
  return true;
}

}  // namespace detail
}  // namespace sim
