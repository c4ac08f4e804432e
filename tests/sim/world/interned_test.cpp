#include "sim/memory/interned.h"

#include <cmath>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "sim/world/propulsion.h"

namespace {

using Shared = sim::Interned<sim::ThrusterDefinition>;

sim::ThrusterDefinition DefinitionAt(double x) {
  sim::ThrusterDefinition s;
  s.pos = {x, 1, 0};
  s.dir = {0, 0, 1};
  s.max_thrust = 300;
  s.isp = 1147;
  return s;
}

// Parts defined alike share one copy; it lives as long as its last user and no longer.
TEST(InternedTest, EqualValuesShareOneCopyUntilTheLastUserGoes) {
  std::optional<Shared> a(DefinitionAt(1)), b(DefinitionAt(1));
  EXPECT_EQ(&**a, &**b);
  EXPECT_EQ(a->users(), 2u);
  Shared c = *b;  // a copy is another user
  EXPECT_EQ(c.users(), 3u);
  a.reset();
  b.reset();
  EXPECT_EQ(c.users(), 1u);
  EXPECT_EQ(c->pos.x, 1.0);
  c = Shared(DefinitionAt(2));  // the old value is dropped: a new one made alike starts afresh
  EXPECT_EQ(Shared(DefinitionAt(1)).users(), 1u);
  EXPECT_EQ(c.users(), 1u);
}

// Equal means equal in every byte: values that compare equal as numbers but differ in their bits
// stay apart, so each part reads back exactly what it gave.
TEST(InternedTest, ValuesAlikeAsNumbersButNotInBitsStayApart) {
  const Shared plus(DefinitionAt(0.0)), minus(DefinitionAt(-0.0));
  EXPECT_NE(&*plus, &*minus);
  EXPECT_FALSE(std::signbit(plus->pos.x));
  EXPECT_TRUE(std::signbit(minus->pos.x));
  const Shared nan_a(DefinitionAt(std::nan("1"))), nan_b(DefinitionAt(std::nan("1")));
  EXPECT_EQ(&*nan_a, &*nan_b);  // the same NaN is the same value, though NaN != NaN
}

// Thrusters copied or made alike hold one definition between them.
TEST(InternedTest, ThrustersDefinedAlikeShareTheirDefinition) {
  auto first = std::make_unique<sim::Thruster>();
  first->def = Shared(DefinitionAt(3));
  const sim::Thruster copy = *first;
  auto again = std::make_unique<sim::Thruster>();
  again->def = Shared(DefinitionAt(3));
  EXPECT_EQ(&*copy.def, &*first->def);
  EXPECT_EQ(&*again->def, &*first->def);
  EXPECT_EQ(first->def.users(), 3u);
  first.reset();
  EXPECT_EQ(again->def.users(), 2u);
}

}  // namespace
