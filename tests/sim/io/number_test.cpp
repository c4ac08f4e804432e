// The number reader every reader of the host uses: what a number is, and what each rule adds.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/io/number.h"

namespace {

using sim::IntegerRule;
using sim::NumberRule;

// Each row goes through the default rule, which takes a leading plus but refuses hex, infinity and
// NaN. Blanks on either side are refused too: the reader neither skips them nor stops early at
// them.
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
    // No row expects -7, so finding it afterwards proves that a refusal wrote nothing, and a token
    // wrongly accepted as 0 would show.
    double v = -7;
    EXPECT_EQ(sim::ReadNumber(c.text, NumberRule{}, &v), c.read) << c.text;
    EXPECT_EQ(v, c.read ? c.value : -7) << c.text;  // a refused token leaves the value alone
  }
}

// Plain decimals ("0.001", "999.9995") take a shorter way than other numbers: each must read as the very
// double from_chars reads, at the edges of that way (2^53, 19 digits, 22 places) and on either side.
TEST(NumberTest, PlainDecimalsReadAsTheSameDoubleFromCharsReads) {
  // Doubles have a 53-bit significand, so 9007199254740992 is exact while 9007199254740993 lies
  // halfway between two doubles and must round to the even one. 18446744073709551617 is 2^64 + 1:
  // a reader gathering digits in 64 unsigned bits without a check would wrap round to 1.
  std::vector<std::string> texts = {"0",
                                    "00.5",
                                    "0.1",
                                    "999.9995",
                                    "1000.0005",
                                    "1.",
                                    "9007199254740991",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "0.9007199254740993",
                                    "9999999999999999999",
                                    "18446744073709551617",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "1234567890.1234567891",
                                    "+0.3",
                                    "4.35",
                                    "0.000001"};
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::uint64_t seed = 12345;
  // The product wraps modulo 2^64, which is well defined for unsigned arithmetic. The shift keeps
  // the top 31 bits, because the low bits of such a generator repeat after short periods; the
  // result also fits an int.
  auto next = [&seed] { return (seed = seed * 6364136223846793005u + 1442695040888963407u) >> 33; };
  for (int n = 0; n < 20000; ++n) {
    const int digits = 1 + static_cast<int>(next() % 20);
    const int places = static_cast<int>(next() % (digits + 1));
    std::string text;
    for (int d = 0; d < digits; ++d) {
      // The point goes in just before the last places digits. With 3 digits, 1 place gives the
      // form 12.3 and 3 places give 0.123, where the zero is added so that the text never starts
      // with a point; 0 places give a plain integer.
      if (d == digits - places && places > 0) text += d == 0 ? "0." : ".";
      text += static_cast<char>('0' + next() % 10);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // from_chars does not accept a leading plus, which the default rule does, so the reference
    // parse starts after it.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    double expected = 0;
    const auto result = std::from_chars(first, text.data() + text.size(), expected);
    // from_chars succeeds on a valid prefix and reports where it stopped, so the end pointer must
    // be checked as well before the token counts as a number.
    const bool whole = result.ec == std::errc() && result.ptr == text.data() + text.size();
    double v = -7;
    ASSERT_EQ(sim::ReadNumber(text, NumberRule{}, &v), whole) << text;
    // Comparing the bits is stricter than ==, which holds 0 and -0 equal. memcpy gets at them
    // without breaking the aliasing rules.
    if (whole) {  // bit for bit
      std::uint64_t got_bits = 0, expected_bits = 0;
      std::memcpy(&got_bits, &v, sizeof v);
      std::memcpy(&expected_bits, &expected, sizeof v);
      ASSERT_EQ(got_bits, expected_bits) << text << ": " << v << " against " << expected;
    }
  }
}

// The first flag of the rule allows a leading plus, and the second demands a finite value.
// Clearing the second admits inf and nan as words, yet a decimal too large for a double is still
// refused.
TEST(NumberTest, RulesTakeThePlusSignAwayOrLetInfinityIn) {
  double v = 0;
  EXPECT_FALSE(sim::ReadNumber("+1", NumberRule{false, true}, &v));
  EXPECT_TRUE(sim::ReadNumber("-1", NumberRule{false, true}, &v));
  EXPECT_TRUE(sim::ReadNumber("inf", NumberRule{false, false}, &v));
  EXPECT_EQ(v, HUGE_VAL);
  EXPECT_TRUE(sim::ReadNumber("-inf", NumberRule{false, false}, &v));
  EXPECT_TRUE(sim::ReadNumber("nan", NumberRule{false, false}, &v));
  // NaN compares unequal even to itself, so an equality check could not pass here.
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
  // The flags allow, in order, a plus sign, a minus sign and the 0x prefix; the default takes both
  // signs and decimal only.
  const IntegerRule both{}, unsigned_hex{false, false, true}, no_plus{false, true, false};
  // The range passed below is -100 to 100, so 101 and -101 fall just outside it, while the row of
  // twenty nines does not even fit a long long. A prefix needs digits right after it, which rules
  // out both 0x and 0x-1.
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
    // -7 is itself within the range, but no row expects it, so it still marks a value left
    // untouched.
    EXPECT_EQ(v, c.read ? c.value : -7) << c.text;
  }
}

}  // namespace
