// The short step of a lone turning craft against the general step: equal bit for bit whenever it runs,
// and declining, with the state untouched, wherever a left-out zero term could have changed a result.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "sim/world/lone_body.h"
#include "sim/world/matrix.h"
#include "sim/world/physics.h"
#include "sim/world/rigid_body.h"

namespace {

using sim::Kinematics;
using sim::Vec3;
using sim::detail::LoneBody;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): 18 doubles without padding; the bits are the point
bool SameBits(const Kinematics& a, const Kinematics& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Finite(const Kinematics& k) {
  const double* d = &k.pos.x;
  for (int i = 0; i < 18; ++i) {
    if (!std::isfinite(d[i])) return false;
  }
  return true;
}

// A craft drifting and turning about every axis, rotated off every axis, as the demo leaves it.
Kinematics Drifting() {
  Kinematics k;
  k.pos = {12.5, -3.25, 40.0};
  k.vel = {0.3, -0.1, 0.05};
  k.rot = sim::Mat3{{0.936, -0.2896, 0.2}, {0.3, 0.953, -0.0424}, {-0.1818, 0.0880, 0.979}};
  k.vrot = {0.01, -0.02, 0.005};
  return k;
}

LoneBody Body(Vec3 pmi, double mass) {
  sim::detail::LoneBodyCache cache;
  return cache.Get(pmi, mass);
}

// Runs both steps on k; returns whether the short one ran, failing the test where it breaks its promise.
bool CheckAgainstGeneral(const Kinematics& k, const LoneBody& body, double dt) {
  Kinematics general = k;
  sim::detail::AdvanceBody(general, sim::detail::SingleBody(body), Vec3{}, Vec3{}, dt);
  Kinematics shorter = k;
  bool finite = false;
  if (!sim::detail::StepTurningUnpushed(shorter, body, dt, &finite)) {
    EXPECT_TRUE(SameBits(shorter, k)) << "declined, but wrote the state";
    return false;
  }
  EXPECT_TRUE(SameBits(shorter, general)) << "differs from the general step";
  EXPECT_EQ(finite, Finite(general));
  return true;
}

TEST(LoneBodyStep, EqualsTheGeneralStepOrDeclines) {
  const LoneBody body = Body({2.5, 2.5, 1.2}, 1500.0);
  ASSERT_TRUE(body.can_turn);
  struct Case {
    const char* what;
    void (*edit)(Kinematics&, double& dt);
    bool runs;
  };
  const Case cases[] = {
      {"drifting and turning", [](Kinematics&, double&) {}, true},
      {"a long flight's step, far out and fast",
       [](Kinematics& k, double& dt) { k.pos.x = 4e9, k.vel.y = 7e3, dt = 0.5; }, true},
      {"a step backwards in time", [](Kinematics&, double& dt) { dt = -0.02; }, true},
      // A zero beside which a zero term's sign could show.
      {"at x = 0", [](Kinematics& k, double&) { k.pos.x = 0; }, false},
      {"at y = -0", [](Kinematics& k, double&) { k.pos.y = -0.0; }, false},
      {"not moving along z", [](Kinematics& k, double&) { k.vel.z = -0.0; }, false},
      {"not turning about y", [](Kinematics& k, double&) { k.vrot.y = 0; }, false},
      {"moving back to x = 0 in this step", [](Kinematics& k, double&) { k.pos.x = -k.vel.x * 0.02; }, false},
      // A zero term that is NaN.
      {"an infinite position", [](Kinematics& k, double&) { k.pos.z = kInf; }, false},
      {"a NaN in the attitude", [](Kinematics& k, double&) { k.rot.r1.y = kNaN; }, false},
      {"an infinite step", [](Kinematics&, double& dt) { dt = kInf; }, false},
      {"a momentum that overflows", [](Kinematics& k, double&) { k.vrot.x = 1e306; }, false},
      {"a position that overflows", [](Kinematics& k, double&) { k.pos.x = 1.7e308, k.vel.x = 1e308; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kinematics k = Drifting();
    double dt = 0.02;
    c.edit(k, dt);
    EXPECT_EQ(CheckAgainstGeneral(k, body, dt), c.runs);
  }
}

TEST(LoneBodyStep, DeclinesForABodyWhoseZeroTermsComeFromInfinities) {
  // A mass so small that the step over it overflows (the zero force's term is 0 × ∞) while the body
  // turns as an ordinary one, and a PMI whose reciprocal underflows to zero.
  const Kinematics k = Drifting();
  EXPECT_FALSE(CheckAgainstGeneral(k, Body({1e300, 1e300, 1e300}, 1e-300), 1e10));
  EXPECT_TRUE(CheckAgainstGeneral(k, Body({1e300, 1e300, 1e300}, 1e-300), 0.02));
  EXPECT_FALSE(CheckAgainstGeneral(k, Body({2.5, 2.5, 1.2}, 1e-320), 0.02));
  EXPECT_FALSE(CheckAgainstGeneral(k, Body({1e300, 2.5, 1.2}, 1e300), 0.02));
  // A turn rate whose momentum underflows to zero.
  Kinematics slow = k;
  slow.vrot.x = 1e-323;
  EXPECT_FALSE(CheckAgainstGeneral(slow, Body({1e-3, 2.5, 1.2}, 1.0), 0.02));
  EXPECT_TRUE(CheckAgainstGeneral(k, Body({1e-3, 2.5, 1.2}, 1.0), 0.02));
}

TEST(LoneBodyStep, RandomStatesOfEveryKindMatchTheGeneralStep) {
  // Each number drawn from ordinary values and the awkward ones (signed zeros, subnormals, the ends of
  // the range, infinities, NaN), so that both the short step and its refusals are exercised widely.
  std::mt19937_64 random(39);
  std::uniform_real_distribution<double> ordinary(-2.0, 2.0);
  const double awkward[] = {0.0, -0.0, 1e-320, -1e-320, 1e-160, 1e160, -1e300, 1.7e308, kInf, -kInf, kNaN};
  auto draw = [&](double typical) {
    if (random() % 32 != 0) return ordinary(random) * typical;
    return awkward[random() % (sizeof awkward / sizeof awkward[0])];
  };
  int ran = 0, declined = 0;
  for (int i = 0; i < 20000; ++i) {
    Kinematics k;
    double* d = &k.pos.x;
    for (int j = 0; j < 18; ++j) d[j] = draw(j < 6 ? 100.0 : 1.0);
    const LoneBody body = Body({std::fabs(draw(3.0)), std::fabs(draw(3.0)), std::fabs(draw(3.0))},
                               std::fabs(draw(1000.0)));
    const double dt = random() % 16 == 0 ? draw(0.02) : 0.02;
    if (!body.can_turn) continue;
    (CheckAgainstGeneral(k, body, dt) ? ran : declined) += 1;
    if (::testing::Test::HasFailure()) break;
  }
  // Both ways taken often: the comparison above covered the short step, not only its refusals.
  EXPECT_GT(ran, 500);
  EXPECT_GT(declined, 500);
}

TEST(LoneBodyStep, ALongTurnFromAProperAttitudeMatchesTheGeneralStepAtEveryStep) {
  // Rows of unit length to within an ulp or two, as every step leaves them: the lengths the short step
  // takes from its table. Turning fast and slowly, about every axis, each step from the last.
  const LoneBody body = Body({2.5, 3.5, 1.2}, 1500.0);
  for (const Vec3 rate : {Vec3{0.01, -0.02, 0.005}, Vec3{2.0, -0.5, 1.5}, Vec3{1e-7, -2e-8, 3e-8}}) {
    Kinematics k = Drifting();
    k.rot = sim::Orthonormalized(sim::RotationAbout(Vec3{0.3, -1.1, 0.7}));
    k.vrot = rate;
    int ran = 0;
    for (int i = 0; i < 5000 && !::testing::Test::HasFailure(); ++i) {
      ran += CheckAgainstGeneral(k, body, 0.02);
      sim::detail::AdvanceBody(k, sim::detail::SingleBody(body), Vec3{}, Vec3{}, 0.02);
    }
    EXPECT_EQ(ran, 5000);
  }
}

TEST(LoneBodyCache, GivesTheBodyOfTheMassPropertiesAskedFor) {
  sim::detail::LoneBodyCache cache;
  const Vec3 pmi{2.0, 4.0, 1.0};
  EXPECT_EQ(cache.Get(pmi, 100.0).inertia.y, 400.0);
  EXPECT_EQ(cache.Get(pmi, 50.0).inverse.x, 0.01);  // the mass changed: a new body
  EXPECT_EQ(cache.Get({1.0, 4.0, 1.0}, 50.0).inertia.x, 50.0);
  // A signed zero is another body: its inertia's signs differ.
  EXPECT_FALSE(std::signbit(cache.Get(pmi, 0.0).inertia.x));
  EXPECT_TRUE(std::signbit(cache.Get(pmi, -0.0).inertia.x));
  EXPECT_FALSE(cache.Get(pmi, -0.0).can_turn);
  EXPECT_FALSE(cache.Get({2.0, -4.0, 1.0}, 100.0).can_turn);
  EXPECT_TRUE(cache.Get(pmi, 100.0).can_turn);
}

}  // namespace
