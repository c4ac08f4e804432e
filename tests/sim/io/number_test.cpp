// The number reader every reader of the host uses: what a number is, and what each rule adds.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "sim/io/number.h"

namespace {

using sim::IntegerRule;
using sim::NumberRule;

TEST(NumberTest, ANumberIsTheWholeTokenInDecimal) {
  struct Case {
    const char* text;
    bool read;
    double value;
  };
  const Case cases[] = {
      {"1", true, 1},
      {"-2.5", true, -2.5},
      {"+3e-4", true, 3e-4},
      {".5", true, 0.5},
      {"1.5e-310", true, 1.5e-310},  // a denormal is still a number
      {"", false, 0},
      {"+", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1x", false, 0},
      {"0x10", false, 0},
      {"1e400", false, 0},
      {"1e-400", false, 0},  // too large, or so small it would read as 0
      {"inf", false, 0},
      {"nan", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    double v = -7;
    EXPECT_EQ(sim::ReadNumber(c.text, NumberRule{}, &v), c.read) << c.text;
    EXPECT_EQ(v, c.read ? c.value : -7) << c.text;  // a refused token leaves the value alone
  }
}

TEST(NumberTest, RulesTakeThePlusSignAwayOrLetInfinityIn) {
  double v = 0;
  EXPECT_FALSE(sim::ReadNumber("+1", NumberRule{false, true}, &v));
  EXPECT_TRUE(sim::ReadNumber("-1", NumberRule{false, true}, &v));
  EXPECT_TRUE(sim::ReadNumber("inf", NumberRule{false, false}, &v));
  EXPECT_EQ(v, HUGE_VAL);
  EXPECT_TRUE(sim::ReadNumber("-inf", NumberRule{false, false}, &v));
  EXPECT_TRUE(sim::ReadNumber("nan", NumberRule{false, false}, &v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_FALSE(sim::ReadNumber("1e400", NumberRule{false, false}, &v));  // overflow is no infinity
}

TEST(NumberTest, IntegersInTheirRangeWithTheSignsAndBaseTheRuleAllows) {
  struct Case {
    const char* text;
    IntegerRule rule;
    bool read;
    long long value;
  };
  const IntegerRule both{}, unsigned_hex{false, false, true}, no_plus{false, true, false};
  const Case cases[] = {
      {"42", both, true, 42},           {"+42", both, true, 42},          {"-42", both, true, -42},
      {"+-4", both, false, 0},          {"4.0", both, false, 0},          {"0x1F", both, false, 0},
      {"101", both, false, 0},          {"-101", both, false, 0},         {"", both, false, 0},
      {"0x1F", unsigned_hex, true, 31}, {"0X1f", unsigned_hex, true, 31}, {"0x-1", unsigned_hex, false, 0},
      {"0x", unsigned_hex, false, 0},   {"-1", unsigned_hex, false, 0},   {"+1", unsigned_hex, false, 0},
      {"+1", no_plus, false, 0},        {"-1", no_plus, true, -1},        {"99999999999999999999", both, false, 0},
  };
  for (const Case& c : cases) {
    long long v = -7;
    EXPECT_EQ(sim::ReadInteger(c.text, -100, 100, c.rule, &v), c.read) << c.text;
    EXPECT_EQ(v, c.read ? c.value : -7) << c.text;
  }
}

}  // namespace
