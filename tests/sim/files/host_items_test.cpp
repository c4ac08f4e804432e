// The host's vector items: each component within its limit, so that a flight from them stays finite.
#include "sim/files/host_items.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(HostItemsTest, VectorItemsAreReadUpToTheirLimitAndNoFurther) {
  struct Case {
    const char* line;
    HostItemKind kind;  // kMalformed when refused
  };
  const Case cases[] = {
      {"POS 1e12 -1e12 0", HostItemKind::kPos},       {"POS 1.1e12 0 0", HostItemKind::kMalformed},
      {"VEL 0 -1e8 1e8", HostItemKind::kVel},         {"VEL 0 0 1e308", HostItemKind::kMalformed},
      {"ATT 1e6 -1e6 720", HostItemKind::kAtt},       {"ATT 0 2e6 0", HostItemKind::kMalformed},
      {"VROT 1e5 -1e5 0", HostItemKind::kVrot},       {"VROT 1e200 0 0", HostItemKind::kMalformed},
      {"VROT 0 0 -100001", HostItemKind::kMalformed},
  };
  for (const Case& c : cases) {
    HostItem item;
    std::string error;
    EXPECT_EQ(ParseHostItem(c.line, &item, &error), c.kind) << c.line;
    if (c.kind == HostItemKind::kMalformed) {
      EXPECT_NE(error.find("needs three numbers from -"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace sim
