// The callback table of the host's vessel classes: every callback in its slot.
#include <gtest/gtest.h>

#include "host/vessel_api.h"
#include "tests/fixtures/vtable_slot.h"

namespace {

using vxtest::Slot;

// Compares the vtable slot of each callback with a fixed number. Code compiled against these
// classes calls a virtual by its slot, so adding, removing or reordering one in the host's header
// would send such calls to the wrong function, though every name still compiles.
TEST(VesselInterfaceTest, CallbacksInTheirSlots) {
  using V2 = VESSEL2;
  using V3 = VESSEL3;
  struct Case {
    const char* name;
    long slot;
    long expected;
  };
  // VESSEL2 takes slots 0 to 27 and VESSEL3 adds 28 to 34, since a derived class's new virtuals
  // follow its base's. The casts pick one overload by its exact signature. clbkPanelMouseEvent
  // with four ints is slot 23, while the one with a further void* is a separate virtual at 28, not
  // an override.
  const Case cases[] = {
      {"clbkSetClassCaps", Slot(&V2::clbkSetClassCaps), 0},
      {"clbkSaveState", Slot(&V2::clbkSaveState), 1},
      {"clbkLoadStateEx", Slot(&V2::clbkLoadStateEx), 2},
      {"clbkSetStateEx", Slot(&V2::clbkSetStateEx), 3},
      {"clbkPostCreation", Slot(&V2::clbkPostCreation), 4},
      {"clbkFocusChanged", Slot(&V2::clbkFocusChanged), 5},
      {"clbkPreStep", Slot(&V2::clbkPreStep), 6},
      {"clbkPostStep", Slot(&V2::clbkPostStep), 7},
      {"clbkPlaybackEvent", Slot(&V2::clbkPlaybackEvent), 8},
      {"clbkVisualCreated", Slot(&V2::clbkVisualCreated), 9},
      {"clbkVisualDestroyed", Slot(&V2::clbkVisualDestroyed), 10},
      {"clbkDrawHUD (HDC)", Slot(static_cast<void (V2::*)(int, const HUDPAINTSPEC*, HDC)>(&V2::clbkDrawHUD)), 11},
      {"clbkRCSMode", Slot(&V2::clbkRCSMode), 12},
      {"clbkADCtrlMode", Slot(&V2::clbkADCtrlMode), 13},
      {"clbkHUDMode", Slot(&V2::clbkHUDMode), 14},
      {"clbkMFDMode", Slot(&V2::clbkMFDMode), 15},
      {"clbkNavMode", Slot(&V2::clbkNavMode), 16},
      {"clbkDockEvent", Slot(&V2::clbkDockEvent), 17},
      {"clbkAnimate", Slot(&V2::clbkAnimate), 18},
      {"clbkConsumeDirectKey", Slot(&V2::clbkConsumeDirectKey), 19},
      {"clbkConsumeBufferedKey", Slot(&V2::clbkConsumeBufferedKey), 20},
      {"clbkLoadGenericCockpit", Slot(&V2::clbkLoadGenericCockpit), 21},
      {"clbkLoadPanel", Slot(&V2::clbkLoadPanel), 22},
      {"clbkPanelMouseEvent", Slot(static_cast<bool (V2::*)(int, int, int, int)>(&V2::clbkPanelMouseEvent)), 23},
      {"clbkPanelRedrawEvent", Slot(static_cast<bool (V2::*)(int, int, SURFHANDLE)>(&V2::clbkPanelRedrawEvent)), 24},
      {"clbkLoadVC", Slot(&V2::clbkLoadVC), 25},
      {"clbkVCMouseEvent", Slot(&V2::clbkVCMouseEvent), 26},
      {"clbkVCRedrawEvent", Slot(&V2::clbkVCRedrawEvent), 27},
      {"clbkPanelMouseEvent (context)",
       Slot(static_cast<bool (V3::*)(int, int, int, int, void*)>(&V3::clbkPanelMouseEvent)), 28},
      {"clbkPanelRedrawEvent (context)",
       Slot(static_cast<bool (V3::*)(int, int, SURFHANDLE, void*)>(&V3::clbkPanelRedrawEvent)), 29},
      {"clbkGeneric", Slot(&V3::clbkGeneric), 30},
      {"clbkLoadPanel2D", Slot(&V3::clbkLoadPanel2D), 31},
      {"clbkDrawHUD (Sketchpad)",
       Slot(static_cast<bool (V3::*)(int, const HUDPAINTSPEC*, oapi::Sketchpad*)>(&V3::clbkDrawHUD)), 32},
      {"clbkRenderHUD", Slot(&V3::clbkRenderHUD), 33},
      {"clbkGetRadiationForce", Slot(&V3::clbkGetRadiationForce), 34},
  };
  // Expecting rather than asserting reports every row that moved, and the first one named shows
  // where the order changed. One virtual inserted before clbkFocusChanged would give 6 for the
  // expected 5, and one too many on each row after it.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.name;
}

}  // namespace
