// The host's two displays: their modes, label pages, keys and buttons.
#include <gtest/gtest.h>

#include "host/types.h"
#include "sim/cockpit/mfd.h"

namespace {

int LabelCount(const sim::MfdSet& mfds, int mfd) {
  int n = 0;
  for (int b = 0; b < 12; ++b) n += mfds.ButtonLabel(mfd, b) != nullptr;
  return n;
}

TEST(MfdTest, ModesOfferSixThreeAndNoLabelsAPage) {
  sim::MfdSet mfds;
  const int expected[] = {6, 3, 0};
  for (std::size_t mode = 0; mode < 3; ++mode) {
    mfds.SetMode(0, mode);
    EXPECT_EQ(LabelCount(mfds, 0), expected[mode]) << mode;
    EXPECT_EQ(mfds.ButtonLabel(0, expected[mode]), nullptr);  // none past the last
  }
  EXPECT_EQ(mfds.ButtonLabel(0, -1), nullptr);
  EXPECT_EQ(mfds.ButtonLabel(0, 12), nullptr);
  EXPECT_EQ(mfds.ButtonLabel(2, 0), nullptr);  // no such display
}

TEST(MfdTest, PageKeyTurnsPagesAndSelectKeyPicksAModeByButton) {
  sim::MfdSet mfds;
  ASSERT_STREQ(mfds.ButtonLabel(0, 0), "REF");
  EXPECT_EQ(mfds.SendKey(0, 41), 1);
  EXPECT_STREQ(mfds.ButtonLabel(0, 0), "ZM+");
  EXPECT_EQ(mfds.SendKey(0, 41), 1);
  EXPECT_STREQ(mfds.ButtonLabel(0, 0), "REF");  // back to the first page
  EXPECT_EQ(mfds.SendKey(0, 59), 1);
  EXPECT_STREQ(mfds.ButtonLabel(0, 1), "DCK");
  EXPECT_EQ(mfds.ButtonLabel(0, 3), nullptr);  // one button a mode
  EXPECT_TRUE(mfds.ProcessButton(0, 1, PANEL_MOUSE_LBDOWN));
  EXPECT_STREQ(mfds.ButtonLabel(0, 0), "NAV");
  EXPECT_EQ(mfds.Display(0)->mode, 1u);
  EXPECT_EQ(mfds.Display(1)->mode, 1u);  // the other display keeps its own
  EXPECT_EQ(mfds.SendKey(0, 99), 0);
}

TEST(MfdTest, ButtonsActOnTheModeWhenTheyHaveALabelAndArePressed) {
  sim::MfdSet mfds;
  EXPECT_TRUE(mfds.ProcessButton(0, 4, PANEL_MOUSE_LBDOWN));
  EXPECT_EQ(mfds.Display(0)->last_button, 4);
  EXPECT_FALSE(mfds.ProcessButton(0, 4, PANEL_MOUSE_LBUP));    // a release is no press
  EXPECT_FALSE(mfds.ProcessButton(0, 9, PANEL_MOUSE_LBDOWN));  // no label there
  EXPECT_EQ(mfds.Display(0)->presses, 1);
}

TEST(MfdTest, ADisplayThatIsOffHasNoLabelsAndTakesNothing) {
  sim::MfdSet mfds;
  mfds.ToggleOn(1);
  EXPECT_EQ(LabelCount(mfds, 1), 0);
  EXPECT_EQ(mfds.SendKey(1, 41), 0);
  EXPECT_FALSE(mfds.ProcessButton(1, 0, PANEL_MOUSE_LBDOWN));
  EXPECT_EQ(LabelCount(mfds, 0), 6);  // the other is still on
  mfds.ToggleOn(1);
  EXPECT_EQ(LabelCount(mfds, 1), 3);
}

}  // namespace
