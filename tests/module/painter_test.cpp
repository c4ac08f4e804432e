// The cockpit's painted texts on real pixels: with the host's own GDI natively, with real GDI on
// Windows. Positions are the area's own, the surface given straight to the painter.
#include <algorithm>
#include <cstring>
#include <optional>

#include "panel/panel_fonts.h"
#include "tests/fixtures/alloc_tracker.h"
#include "tests/fixtures/host_fixture.h"

#if !defined(_WIN32)
#include "sim/gdi/native_dc.h"
#endif

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;
// Has the craft paint its cockpit areas 31 to 36 on a small surface and judges the result by its
// pixels. The fixture fills the surface with this one colour before each painting, so whatever
// differs from it counts as ink; InkIn then gives the bounds and brightest pixel of that ink
// within a range of columns. Labels come from display modes added to the session, the readout from
// the vessel's propellant, and the pump text from the craft's state. Later tests compare whole
// surfaces, the traced host and GDI calls, and allocations. Fill and this constant must agree, or
// the empty surface would count as ink.
const std::uint32_t kBackground = 0x101010;

// Bounds start inside out, so the first ink pixel sets all four. With no ink, centre_x() gives
// 536870912, which fails a closeness check instead of passing by chance.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int pixels = 0;
  std::uint32_t brightest = 0;  // the pixel with the highest channel sum
  bool empty() const { return pixels == 0; }
  // Both bounds are inclusive, hence the 1: ink in columns 10 to 13 covers 10 up to 14 and has its
  // centre at 12.0.
  double centre_x() const { return (left + right + 1) / 2.0; }
};

// Pixels that differ from the background within columns [x0, x1).
Ink InkIn(const sim::Surface& s, int x0 = 0, int x1 = 1 << 30) {
  Ink ink;
  // Red is the low byte, then green, then blue. The shift binds tighter than the mask, so no
  // brackets are needed.
  auto sum = [](std::uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF); };
  for (int y = 0; y < s.height(); ++y) {
    // The range is clipped to the surface, which lets the default upper bound stand for "to the
    // right edge".
    for (int x = std::max(0, x0); x < std::min(s.width(), x1); ++x) {
      std::uint32_t c = s.Pixel(x, y);
      // An exact comparison: faint edge pixels of smoothed glyphs count as ink too.
      if (c == kBackground) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      if (sum(c) > sum(ink.brightest)) ink.brightest = c;
    }
  }
  return ink;
}

void* CurrentFont(sim::Surface& s) {
#if defined(_WIN32)
  return GetCurrentObject(static_cast<HDC>(s.DeviceContext()), OBJ_FONT);
#else
  return static_cast<sim::NativeDc*>(s.DeviceContext())->font;
#endif
}

// Keeps a font of its own selected in the surface's context, so that a painter which fails to put
// the previous font back is noticed after each Paint.
class PainterTest : public HostFixture {
 protected:
  void SetUp() override {
    vessel_ = CreateVessel();
    ASSERT_NE(vessel_, nullptr);
    Clear();
    marker_font_ = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(static_cast<HDC>(surface_.DeviceContext()), marker_font_);
  }
  void TearDown() override {
    // GDI does not delete a font that is still selected in a context, so another one is selected
    // first.
    SelectObject(static_cast<HDC>(surface_.DeviceContext()), GetStockObjectFont());
    DeleteObject(marker_font_);
  }
  static HGDIOBJ GetStockObjectFont() {
#if defined(_WIN32)
    return GetStockObject(SYSTEM_FONT);
#else
    return nullptr;
#endif
  }
  void Clear() { Fill(surface_); }
  // Static and given its surface, so that a test can prepare a second surface in the same way.
  static void Fill(sim::Surface& s) {
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        // Four bytes a pixel and no padding between rows: on a surface 256 wide, pixel (2, 1)
        // begins at byte (256 + 2) * 4 = 1032.
        std::uint8_t* p = s.pixels() + (y * s.width() + x) * 4;
        // The three colour bytes are equal, so their order does not matter.
        p[0] = p[1] = p[2] = 0x10;
        p[3] = 0xFF;
      }
    }
  }
  // Returns the craft's own answer, which tells whether the area is one it paints, not whether any
  // ink appeared: an empty strip still gives true.
  bool Paint(int id) {
    Clear();
    bool painted = Craft(vessel_).clbkVCRedrawEvent(id, 0, &surface_);
    EXPECT_EQ(CurrentFont(surface_), static_cast<void*>(marker_font_)) << "area " << id << " left another font";
    return painted;
  }
  // A display mode with these labels on its one page, shown on display mfd.
  void ShowLabels(int mfd, std::vector<std::optional<std::string>> labels) {
    Sim().mfds().AddMode(sim::MfdMode{"Test", "TST", {labels}});
    // The new mode is the last in the list. Each call adds another, so the index is taken from the
    // size every time.
    Sim().mfds().SetMode(mfd, Sim().mfds().modes().size() - 1);
  }

  sim::Vessel* vessel_ = nullptr;
  sim::Surface surface_{256, 64};
  HFONT marker_font_ = nullptr;
};

void ExpectGrey(std::uint32_t c, const char* what) {
  int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
  EXPECT_EQ(r, g) << what;
  EXPECT_EQ(g, b) << what;
  // Smoothing can leave even the brightest pixel below the full text colour of 0xC4, so a range is
  // accepted; anything above 0xC4 would be another colour.
  EXPECT_GE(r, 0x90) << what;
  EXPECT_LE(r, 0xC4) << what;
}

TEST_F(PainterTest, LabelsCentredPerButtonUntilTheFirstMissingOne) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> labels;
    std::vector<int> drawn;  // label slots with ink
  };
  const Case cases[] = {
      {"three labels", {"AB", "CD", "EF"}, {0, 1, 2}},
      {"a missing label ends the strip", {"AB", "CD", "EF", std::nullopt, "GH", "IJ"}, {0, 1, 2}},
      {"an empty label does not", {"AB", "", "EF"}, {0, 2}},
      {"six labels", {"AB", "CD", "EF", "GH", "IJ", "KL"}, {0, 1, 2, 3, 4, 5}},
      {"no labels", {}, {}},
  };
  for (const Case& c : cases) {
    ShowLabels(0, c.labels);
    EXPECT_TRUE(Paint(31)) << c.what;
    for (int slot = 0; slot < 6; ++slot) {
      // Buttons are 25 pixels apart: centres at 13, 38, 63, 88, 113 and 138.
      int centre = 13 + 25 * slot;
      // The windows are 25 columns wide and meet without overlap: slot 0 takes 1 to 25, slot 1
      // takes 26 to 50. A label too wide for its button would show up in its neighbour's slot.
      Ink ink = InkIn(surface_, centre - 12, centre + 13);
      bool expected = std::find(c.drawn.begin(), c.drawn.end(), slot) != c.drawn.end();
      EXPECT_EQ(!ink.empty(), expected) << c.what << ", slot " << slot;
      if (!expected) continue;
      EXPECT_NEAR(ink.centre_x(), centre, 2.0) << c.what << ", slot " << slot;
      EXPECT_GE(ink.top, 3) << c.what;
      EXPECT_LE(ink.bottom, 3 + 12) << c.what;
      ExpectGrey(ink.brightest, c.what);
    }
    // From column 151 on, just past the sixth window, there must be no ink.
    EXPECT_TRUE(InkIn(surface_, 13 + 25 * 6 - 12).empty()) << c.what;
  }
}

TEST_F(PainterTest, EachStripShowsItsDisplayAndPage) {
  // Seven labels on one page: one more than a strip of six holds, so the last falls to the next
  // strip.
  Sim().mfds().AddMode(sim::MfdMode{"Twelve", "TWL", {{"L0", "L1", "L2", "L3", "L4", "L5", "R6"}}});
  Sim().mfds().SetMode(1, Sim().mfds().modes().size() - 1);
  Sim().mfds().SetMode(0, 2);  // a mode without labels
  EXPECT_TRUE(Paint(31));
  EXPECT_TRUE(InkIn(surface_).empty());
  // Area 33 belongs to display 1, area 31 to display 0, which is why the blank mode above does not
  // affect this one.
  EXPECT_TRUE(Paint(33));
  EXPECT_FALSE(InkIn(surface_, 138 - 12, 138 + 13).empty());  // six labels on buttons 0-5
  // Area 34 goes on with display 1 from button 6, drawn in its first slot.
  EXPECT_TRUE(Paint(34));
  EXPECT_FALSE(InkIn(surface_, 0, 26).empty());  // button 6 only
  EXPECT_TRUE(InkIn(surface_, 26).empty());
  // The display was on, so the toggle switches it off; the area is still painted, but without
  // labels.
  Sim().mfds().ToggleOn(1);
  EXPECT_TRUE(Paint(33));  // a display that is off has no labels
  EXPECT_TRUE(InkIn(surface_).empty());
}

TEST_F(PainterTest, PropellantReadoutCentresTheMassAndItsUnit) {
  struct Case {
    double mass;
    int chars;
  };
  // The mass is written with one decimal: "0.0", "1080.0" and "12.3", hence 3, 6 and 4 characters.
  for (const Case& c : {Case{0.0, 3}, Case{1080.0, 6}, Case{12.34, 4}}) {
    vessel_->resources[0]->mass = c.mass;
    EXPECT_TRUE(Paint(35));
    // Column 70 parts the two texts: six characters of 6 pixels centred on 52 end there, and "kg",
    // centred on 77, begins at about 71.
    Ink number = InkIn(surface_, 0, 70);
    Ink unit = InkIn(surface_, 70);
    ASSERT_FALSE(number.empty()) << c.mass;
    EXPECT_NEAR(number.centre_x(), 52, 2.0) << c.mass;
    EXPECT_NEAR(unit.centre_x(), 77, 2.0) << c.mass;
    EXPECT_GE(number.top, 12);
    // Courier New is monospaced, 6 px a character at this size; ink falls short of the advance at the ends.
    EXPECT_NEAR(number.right - number.left + 1, c.chars * 6 - 3, 4.0) << c.mass;
    ExpectGrey(number.brightest, "readout");
  }
}

TEST_F(PainterTest, PumpStatusTextAndColourByState) {
  struct Case {
    int state;
    int chars;  // 0: nothing drawn
    std::uint32_t colour;
  };
  // Colours are 0x00BBGGRR, so 0x00C4D2 is red D2 with green C4, a yellow, and 0x00C400 is pure
  // green. States outside the four known ones draw no text, yet the area still counts as painted.
  const Case cases[] = {{PUMP_LOCKED, 12, 0x00C400},
                        {PUMP_READY, 11, 0x00C400},
                        {PUMP_RETRACT, 13, 0x00C4D2},
                        {PUMP_DEPLOY, 12, 0x00C4D2},
                        {-1, 0, 0},
                        {4, 0, 0},
                        {7, 0, 0}};
  for (const Case& c : cases) {
    Craft(vessel_).pump.state = c.state;
    EXPECT_TRUE(Paint(36)) << c.state;
    Ink ink = InkIn(surface_);
    EXPECT_EQ(ink.empty(), c.chars == 0) << c.state;
    if (c.chars == 0) continue;
    // The text starts at column 29; the glyph's own left margin may shift the ink by up to two
    // pixels.
    EXPECT_GE(ink.left, 29) << c.state;
    EXPECT_LE(ink.left, 31) << c.state;
    EXPECT_GE(ink.top, 1) << c.state;
    // About 5 pixels a character: "PUMP: LOCKED" has 12 and should be near 60 wide.
    EXPECT_NEAR(ink.right - ink.left + 1, c.chars * 5, 4.0) << c.state;
    // The 8 px glyphs have few fully covered pixels: tell green from yellow by the brightest one.
    std::uint32_t b = ink.brightest;
    bool yellow = c.colour == 0x00C4D2;
    // Green is strong in both colours, so red alone tells them apart.
    EXPECT_EQ((b & 0xFF) > 0x80, yellow) << std::hex << b;  // red
    EXPECT_GT(b >> 8 & 0xFF, 0x80u) << std::hex << b;       // green
    EXPECT_LT(b >> 16 & 0xFF, 0x20u) << std::hex << b;      // no blue
  }
}

// Each painter's texts as its font, colour, alignment and place give them, to the pixel: drawn here
// with the same GDI calls and the module's own fonts on a surface like the painter's. Another of the
// three fonts, another colour or a pixel off shows.
TEST_F(PainterTest, EachTextIsItsFontColourAndPlaceToThePixel) {
  vessel_->resources[0]->mass = 1080.0;
  // Display 1, because area 33 is the one compared below.
  ShowLabels(1, {"AB", "CD"});
  struct Text {
    int x, y;
    const char* text;
  };
  struct Case {
    int id, state, font;
    COLORREF colour;
    UINT align;
    std::vector<Text> texts;
  };
  const Case cases[] = {
      {33, PUMP_LOCKED, FONT_LABELS, 0xC4C4C4, TA_CENTER, {{13, 3, "AB"}, {38, 3, "CD"}}},
      {35, PUMP_LOCKED, FONT_READOUT, 0xC4C4C4, TA_CENTER, {{52, 12, "1080.0"}, {77, 12, "kg"}}},
      {36, PUMP_LOCKED, FONT_PUMP_STATUS, 0x00C400, TA_LEFT, {{29, 1, "PUMP: LOCKED"}}},
      {36, PUMP_RETRACT, FONT_PUMP_STATUS, 0x00C4D2, TA_LEFT, {{29, 1, "PUMP: RETRACT"}}},
  };
  for (const Case& c : cases) {
    Craft(vessel_).pump.state = c.state;
    ASSERT_TRUE(Paint(c.id)) << c.id;
    // Rules out a match between two blank surfaces.
    ASSERT_FALSE(InkIn(surface_).empty()) << c.id;
    sim::Surface expected{surface_.width(), surface_.height()};
    Fill(expected);
    HDC dc = static_cast<HDC>(expected.DeviceContext());
    // The module's own font table, filled by now because the fixture has already created a vessel.
    HGDIOBJ previous = SelectObject(dc, ModuleFonts[c.font]);
    SetTextColor(dc, c.colour);
    SetTextAlign(dc, c.align);
    // Without this, GDI would also fill the box behind each text with its background colour, and
    // the surfaces would differ around the glyphs.
    SetBkMode(dc, TRANSPARENT);
    for (const Text& t : c.texts) TextOutA(dc, t.x, t.y, t.text, static_cast<int>(std::strlen(t.text)));
    SelectObject(dc, previous);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      // Each comparison adds 1 where the pixels differ, so a single wrong pixel fails the case.
      for (int x = 0; x < expected.width(); ++x) differing += expected.Pixel(x, y) != surface_.Pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "area " << c.id << ", state " << c.state;
  }
}

TEST_F(PainterTest, OtherIdsPaintNothingAndBorrowNoContext) {
  Trace().Enable(true);
  // 30 and 37 are the nearest ids on either side of the painted range.
  for (int id : {-1, 0, 1, 7, 30, 37, 38, 39, 40, 1000}) {
    Clear();
    EXPECT_FALSE(Craft(vessel_).clbkVCRedrawEvent(id, 0, &surface_)) << id;
  }
  EXPECT_TRUE(TraceStartingWith("oapiGetDC").empty());
  EXPECT_TRUE(InkIn(surface_).empty());
}

TEST_F(PainterTest, NoDeviceContextIsSurvived) {
  // From here on the host has no device context to give.
  Faults().Fail(sim::HostCall::oapiGetDC);
  Trace().Enable(true);
  for (int id = 31; id <= 36; ++id) {
    Clear();
    EXPECT_TRUE(Craft(vessel_).clbkVCRedrawEvent(id, 0, &surface_)) << id;
    EXPECT_TRUE(InkIn(surface_).empty());
  }
  // One release for each of the six areas: the null context is still handed back, so the calls
  // stay paired.
  EXPECT_EQ(TraceStartingWith("oapiReleaseDC(handle,null)").size(), 6u);
}

#if !defined(_WIN32)
TEST_F(PainterTest, EveryPainterFollowsTheFrame) {
  vessel_->resources[0]->mass = 500.0;
  ShowLabels(0, {"AB", "", "C"});
  struct Case {
    int id;
    int state;
    Strings calls;
  };
  // Handles are traced as the plain word "handle", so addresses do not matter. 12895428 is
  // 0xC4C4C4 and 50386 is 0x00C4D2. An empty label is still drawn, with length 0, and only the
  // missing one ends the loop. State 9 sets no colour and draws no text, but the font is put back
  // and the context released all the same.
  const Case cases[] = {
      {31,
       PUMP_LOCKED,
       {"oapiGetDC(handle)", "SelectObject(handle,handle)", "SetTextColor(handle,12895428)", "SetTextAlign(handle,6)",
        "SetBkMode(handle,1)", "oapiMFDButtonLabel(0,0)", "TextOutA(handle,13,3,\"AB\",2)", "oapiMFDButtonLabel(0,1)",
        "TextOutA(handle,38,3,\"\",0)", "oapiMFDButtonLabel(0,2)", "TextOutA(handle,63,3,\"C\",1)",
        "oapiMFDButtonLabel(0,3)", "SelectObject(handle,handle)", "oapiReleaseDC(handle,handle)"}},
      {35,
       PUMP_LOCKED,
       {"GetPropellantMass(handle)", "oapiGetDC(handle)", "SelectObject(handle,handle)",
        "SetTextColor(handle,12895428)", "SetTextAlign(handle,6)", "SetBkMode(handle,1)",
        "TextOutA(handle,52,12,\"500.0\",5)", "TextOutA(handle,77,12,\"kg\",2)", "SelectObject(handle,handle)",
        "oapiReleaseDC(handle,handle)"}},
      {36,
       PUMP_RETRACT,
       {"oapiGetDC(handle)", "SelectObject(handle,handle)", "SetTextAlign(handle,0)", "SetBkMode(handle,1)",
        "SetTextColor(handle,50386)", "TextOutA(handle,29,1,\"PUMP: RETRACT\",13)", "SelectObject(handle,handle)",
        "oapiReleaseDC(handle,handle)"}},
      {36,
       9,
       {"oapiGetDC(handle)", "SelectObject(handle,handle)", "SetTextAlign(handle,0)", "SetBkMode(handle,1)",
        "SelectObject(handle,handle)", "oapiReleaseDC(handle,handle)"}},
  };
  for (const Case& c : cases) {
    Craft(vessel_).pump.state = c.state;
    // Drops what the earlier case and the setup above left in the trace; the comparison covers the
    // complete list in order.
    Trace().Clear();
    Trace().Enable(true);
    EXPECT_TRUE(Craft(vessel_).clbkVCRedrawEvent(c.id, 0, &surface_));
    Trace().Enable(false);
    EXPECT_EQ(Trace().entries(), c.calls) << c.id;
  }
}
#endif

TEST_F(PainterTest, RepaintsAllocateNothing) {
  Sim().cockpit_host().Enter(vessel_);
  Sim().cockpit_host().Frame();  // warm up: glyphs cached
  // Counted only after the first frame, whose allocations are allowed.
  AllocCounts before = Allocations();
  for (int i = 0; i < 50; ++i) Sim().cockpit_host().Frame();
  EXPECT_EQ(Allocations().news, before.news);
  // One warm-up frame and 50 repaints, which also shows that the loop really ran frames.
  EXPECT_EQ(Sim().cockpit_host().frames(), 51);
}

}  // namespace
}  // namespace vxtest
