// The propellant readout's text in its 8-character buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "panel/readout_format.h"

namespace {

// A case passes on its text and on an untouched byte just after the eight the formatter was given.
TEST(ReadoutFormatTest, MassesThatFitKeepOneDecimalAndTheRestShowAsOffScale) {
  struct Case {
    double mass;
    const char* text;
  };
  // Seven characters and the terminator fit: 99999.94 rounds to 99999.9, but 99999.96 would round
  // to 100000.0, one character too long.
  const Case cases[] = {
      {0.0, "0.0"},
      {1080.0, "1080.0"},
      {1079.96, "1080.0"},
      {0.04, "0.0"},
      {99999.94, "99999.9"},
      {-9999.9, "-9999.9"},
      {99999.96, "#######"},
      {123456.7, "#######"},
      {-10000.0, "#######"},
      {1e300, "#######"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    // The second half is a guard that keeps its 'x' fill.
    char buf[8 + 8];
    std::memset(buf, 'x', sizeof buf);
    FormatPropellantMass(buf, 8, c.mass);
    EXPECT_STREQ(buf, c.text) << c.mass;
    EXPECT_EQ(buf[8], 'x') << "written past the buffer for " << c.mass;
  }
}

}  // namespace
