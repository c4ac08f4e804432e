// The virtual cockpit as the craft declares it, and what a click on each area does.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "tests/fixtures/host_fixture.h"

namespace vxtest {
namespace {

using Strings = std::vector<std::string>;

// One expected click sphere. The layout tests turn it into the trace text of the call that
// declares it, and the ray test aims at its centre.
struct HotSpot {
  int id;
  double x, y, z, radius;
};

// The click areas with their hot spots, from the cockpit's geometry.
std::vector<HotSpot> ExpectedHotSpots() {
  std::vector<HotSpot> spots;
  // Odd ids serve display 0 and have negative x, even ids serve display 1 and have positive x, so
  // the values alternate between the two sides.
  const double key_x[6] = {-0.088, 0.169, -0.132, 0.125, -0.111, 0.148};
  for (int id = 1; id <= 6; ++id) spots.push_back({id, key_x[id - 1], -0.2475, 1.9275, 0.01});
  const double row_y[6] = {-0.217, -0.200, -0.183, -0.166, -0.148, -0.131};
  const double row_z[6] = {1.932, 1.937, 1.942, 1.946, 1.951, 1.956};
  const double column_x[4] = {-0.204, -0.054, 0.054, 0.204};
  // Ids run up a column before moving to the next: g=2, n=0 gives id 19 at x 0.054 in the lowest
  // row, and n=5 gives id 24 in the highest.
  for (int g = 0; g < 4; ++g) {
    for (int n = 0; n < 6; ++n) spots.push_back({7 + 6 * g + n, column_x[g], row_y[n], row_z[n], 0.005});
  }
  spots.push_back({39, 0.358, -0.005, 1.912, 0.01});
  return spots;
}

class CockpitLayoutTest : public HostFixture {
 protected:
  void SetUp() override {
    vessel_ = CreateVessel();
    // A fatal failure in SetUp keeps the test body from running, so the tests use vessel_ without
    // checking it again.
    ASSERT_NE(vessel_, nullptr);
  }
  // The cockpit declarations of one clbkLoadVC, as traced.
  Strings LoadVcTrace(int position) {
    // Clearing first means the area lists read afterwards hold what this one load declared, even
    // when a test loads several positions in a row.
    Sim().cockpit().Clear(vessel_, position);
    Trace().Clear();
    // Tracing is on for the callback alone, so the returned entries hold no calls from the
    // vessel's creation or from the checks that follow.
    Trace().Enable(true);
    EXPECT_TRUE(Craft(vessel_).clbkLoadVC(position));
    Trace().Enable(false);
    return Trace().entries();
  }
  sim::Vessel* vessel_ = nullptr;
};

// The whole trace is compared as one list, so a call that is missing, extra, repeated or out of
// order fails, as does a changed argument.
TEST_F(CockpitLayoutTest, PositionZeroDeclaresEverythingInOrder) {
  Strings trace = LoadVcTrace(0);
  Strings expected = {
      "oapiGetTextureHandle(handle,6)", "oapiGetTextureHandle(handle,5)",  "oapiVCRegisterHUD(0,10,(0,0,2.067),0.205)",
      "oapiVCRegisterMFD(0,0,6)",       "oapiVCRegisterMFD(1,0,7)",        "SetCameraDefaultDirection((0,0,1))",
      "SetCameraOffset((0,0,1.58))",    "oapiVCSetNeighbours(-1,-1,-1,-1)"};
  std::vector<HotSpot> spots = ExpectedHotSpots();
  // 65 is the event mask, left button down plus the replay flag; the same mask is checked by its
  // named constants on the registered areas below.
  auto click = [](int id) { return "oapiVCRegisterArea(" + std::to_string(id) + ",0,65)"; };
  auto spot = [&](int id) {
    // An id missing from the table yields "?", which matches no trace entry, so a mistake in the
    // table shows as a readable mismatch.
    for (const HotSpot& s : spots) {
      if (s.id != id) continue;
      // Default stream formatting drops trailing zeros, giving 0.01 where std::to_string would
      // give 0.010000; the text has to equal the traced one character for character.
      std::ostringstream out;
      out << "oapiVCSetAreaClickmode_Spherical(" << id << ",(" << s.x << "," << s.y << "," << s.z << ")," << s.radius
          << ")";
      return out.str();
    }
    return std::string("?");
  };
  // The numbers after the rectangle are redraw 1, mouse mask 0 and background 1. With no mouse
  // events, these areas never count as click areas.
  auto texture = [](int id, const char* rect) {
    return "oapiVCRegisterArea(" + std::to_string(id) + "," + rect + ",1,0,1,handle)";
  };
  // The six keys declare area and hot spot in turn, while the button columns declare twelve areas
  // and then their twelve spots. Merging these loops would change the expected order.
  for (int id = 1; id <= 6; ++id) expected.insert(expected.end(), {click(id), spot(id)});
  for (int id = 7; id <= 18; ++id) expected.push_back(click(id));
  for (int id = 7; id <= 18; ++id) expected.push_back(spot(id));
  // Display 0's two label strips come between its own buttons and those of display 1, and display
  // 1's strips follow its buttons.
  expected.push_back(texture(31, "(1,1,255,25)"));
  expected.push_back(texture(32, "(1,25,255,50)"));
  for (int id = 19; id <= 30; ++id) expected.push_back(click(id));
  for (int id = 19; id <= 30; ++id) expected.push_back(spot(id));
  expected.push_back(texture(33, "(1,50,255,75)"));
  expected.push_back(texture(34, "(1,75,255,100)"));
  expected.push_back(texture(35, "(155,1,255,34)"));
  expected.push_back(texture(36, "(155,35,255,48)"));
  expected.insert(expected.end(), {click(39), spot(39)});
  EXPECT_EQ(trace, expected);

  const sim::Cockpit& cockpit = Sim().cockpit();
  EXPECT_EQ(cockpit.hud_count(), 1);
  EXPECT_EQ(cockpit.mfds().size(), 2u);
  // Six keys, twenty-four display buttons and the pump switch make 31.
  ASSERT_EQ(cockpit.click_areas().size(), 31u);
  for (const HotSpot& s : spots) {
    const sim::ClickArea* area = cockpit.FindClickArea(s.id);
    ASSERT_NE(area, nullptr) << s.id;
    EXPECT_TRUE(area->has_hot_spot);
    EXPECT_EQ(area->mouse, PANEL_MOUSE_LBDOWN | PANEL_MOUSE_ONREPLAY);
  }
  ASSERT_EQ(cockpit.texture_areas().size(), 6u);
  const sim::Mesh* mesh = vessel_->meshes[0].mesh;
  for (const sim::TextureArea& area : cockpit.texture_areas()) {
    // The list of textures counts from 0 and the handles in the trace from 1: areas 31 to 34 lie
    // on handle 6, element 5, and areas 35 and 36 on handle 5, element 4.
    const sim::Surface* expected_texture = mesh->textures[area.id <= 34 ? 5 : 4].get();
    EXPECT_EQ(area.surface, expected_texture) << area.id;
    EXPECT_EQ(area.redraw, 1);
    EXPECT_EQ(area.background, 1);
  }
  // Entering the cockpit does not move the eye point.
  EXPECT_EQ(vessel_->def().camera_offset.z, 1.58);
}

TEST_F(CockpitLayoutTest, OtherPositionsGetHudAndDisplaysOnly) {
  // Negative and very large positions are tried too: whatever is not 0 still succeeds, but
  // declares no areas and leaves the camera and neighbours alone.
  for (int position : {1, -1, 2, 1000}) {
    Strings trace = LoadVcTrace(position);
    EXPECT_EQ(trace, (Strings{"oapiGetTextureHandle(handle,6)", "oapiGetTextureHandle(handle,5)",
                              "oapiVCRegisterHUD(0,10,(0,0,2.067),0.205)", "oapiVCRegisterMFD(0,0,6)",
                              "oapiVCRegisterMFD(1,0,7)"}))
        << position;
    EXPECT_TRUE(Sim().cockpit().click_areas().empty());
    EXPECT_TRUE(Sim().cockpit().texture_areas().empty());
  }
}

// Any host call can fail by its name; here both forms of area registration, in front of the cockpit.
TEST_F(CockpitLayoutTest, AreasThatCannotBeRegisteredLeaveACockpitWithoutThem) {
  ASSERT_TRUE(Faults().Fail("oapiVCRegisterArea"));
  Strings trace = LoadVcTrace(0);
  // rfind with position 0 is a prefix test. The opening bracket belongs to the prefix, and the hot
  // spot calls have another name, so they are not counted.
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [](const std::string& e) { return e.rfind("oapiVCRegisterArea(", 0) == 0; }),
            31 + 6);  // the module asked for every click and texture area, and the trace shows it
  EXPECT_TRUE(Sim().cockpit().click_areas().empty());
  EXPECT_TRUE(Sim().cockpit().texture_areas().empty());
  EXPECT_EQ(Sim().cockpit().hud_count(), 1);  // what the failing call does not touch is declared
  // The refusal is kNoArea and not kNoCockpit: the cockpit itself counts as present after
  // LoadVcTrace, though nothing was registered in it.
  EXPECT_EQ(Sim().cockpit_host().Click(1, PANEL_MOUSE_LBDOWN).refusal, sim::ClickRefusal::kNoArea);
  Sim().Step(0.1);  // and a frame with no texture areas paints nothing and survives
}

TEST_F(CockpitLayoutTest, DeclaringTwiceDeclaresTheSameSet) { EXPECT_EQ(LoadVcTrace(0), LoadVcTrace(0)); }

TEST_F(CockpitLayoutTest, EachIdMakesItsOneCallWithTheEventUnchanged) {
  auto expected_call = [](int id, int event) -> std::string {
    auto button = [&](int mfd, int b) {
      return "oapiProcessMFDButton(" + std::to_string(mfd) + "," + std::to_string(b) + "," + std::to_string(event) +
             ")";
    };
    switch (id) {
      case 1: return "oapiToggleMFD_on(0)";
      case 2: return "oapiToggleMFD_on(1)";
      case 3: return "oapiSendMFDKey(0,59)";
      case 4: return "oapiSendMFDKey(1,59)";
      case 5: return "oapiSendMFDKey(0,41)";
      case 6: return "oapiSendMFDKey(1,41)";
      case 39: return "RecordEvent(\"PIPE\",\"OUT\")";
    }
    // Ids climb a column from the bottom while button numbers count from the top, hence the
    // subtraction. Id 7 gives 12 - 7 = button 5, and id 13 gives 24 - 13 = button 11.
    if (id >= 7 && id <= 12) return button(0, 12 - id);
    if (id >= 13 && id <= 18) return button(0, 24 - id);
    if (id >= 19 && id <= 24) return button(1, 24 - id);
    if (id >= 25 && id <= 30) return button(1, 36 - id);
    return "";
  };
  VECTOR3 point = _V(0, 0, 0);
  // The craft is called directly, past the host's event filter, so even 0 and 0x7fffffff must
  // reach the button call as they are.
  for (int event : {PANEL_MOUSE_LBDOWN, PANEL_MOUSE_RBUP, 0, 0x7fffffff}) {
    // The range runs past both ends and over the texture ids 31 to 36 and the unused 37 and 38;
    // for those the craft must return false and call nothing.
    for (int id = -3; id <= 45; ++id) {
      // Id 39 flips the pump, so without this reset its second event would start from deploying
      // and record "IN" where the table expects "OUT".
      Craft(vessel_).pump.state = PUMP_LOCKED;
      std::string call = expected_call(id, event);
      Trace().Clear();
      Trace().Enable(true);
      bool handled = Craft(vessel_).clbkVCMouseEvent(id, event, point);
      Trace().Enable(false);
      EXPECT_EQ(handled, !call.empty()) << id;
      Strings calls = Trace().entries();
      EXPECT_EQ(calls, call.empty() ? Strings{} : Strings{call}) << id << " event " << event;
    }
  }
  // The edges of the button columns.
  EXPECT_EQ(expected_call(7, 1), "oapiProcessMFDButton(0,5,1)");
  // These check expected_call itself against literal texts, so an error in its arithmetic cannot
  // hide behind the same error in the craft.
  EXPECT_EQ(expected_call(12, 1), "oapiProcessMFDButton(0,0,1)");
  EXPECT_EQ(expected_call(25, 1), "oapiProcessMFDButton(1,11,1)");
  EXPECT_EQ(expected_call(30, 1), "oapiProcessMFDButton(1,6,1)");
}

TEST_F(CockpitLayoutTest, PumpSwitchTogglesAlsoDuringAReplay) {
  VECTOR3 point = _V(0, 0, 0);
  Craft(vessel_).pump.state = PUMP_DEPLOY;
  // A position in mid-travel shows that the switch reverses the direction at once and leaves the
  // position where it is.
  Craft(vessel_).pump.pos = 0.4;
  Sim().flight_log().set_playback(true);
  EXPECT_TRUE(Craft(vessel_).clbkVCMouseEvent(39, PANEL_MOUSE_LBDOWN, point));
  EXPECT_EQ(Craft(vessel_).pump.state, PUMP_RETRACT);
  EXPECT_EQ(Craft(vessel_).pump.pos, 0.4);
  // Fatal, because back() on an empty log would be undefined behaviour.
  ASSERT_FALSE(Sim().flight_log().event_log().empty());
  EXPECT_EQ(Sim().flight_log().event_log().back().text, "IN");
}

TEST_F(CockpitLayoutTest, HostReportsClicksOnlyOnRegisteredAreasAndTheirEvents) {
  Sim().cockpit_host().Enter(vessel_);
  EXPECT_TRUE(Sim().cockpit_host().Click(39, PANEL_MOUSE_LBDOWN).answered);
  EXPECT_EQ(Craft(vessel_).pump.state, PUMP_DEPLOY);
  // One click is one event of the host's set that the area's mask holds: not the mask's replay flag,
  // not several events at once. Nothing at all reaches the craft then.
  Trace().Enable(true);
  for (int event : {PANEL_MOUSE_LBUP, PANEL_MOUSE_ONREPLAY, PANEL_MOUSE_LBDOWN | PANEL_MOUSE_ONREPLAY,
                    PANEL_MOUSE_LBDOWN | PANEL_MOUSE_RBDOWN, 0x7fffffff, 0}) {
    // Area 39 would change the pump and area 7 would make a host call, so a click that slipped
    // through would show in the state or in the trace.
    for (int area : {39, 7}) {
      const sim::ClickOutcome outcome = Sim().cockpit_host().Click(area, event);
      EXPECT_EQ(outcome.refusal, sim::ClickRefusal::kNotTaken) << area << " " << event;
      EXPECT_FALSE(outcome.answered);
      // A mask other than 0 shows that the area was found and that the event was what got refused.
      EXPECT_NE(outcome.mask, 0);
    }
  }
  EXPECT_EQ(Sim().cockpit_host().Click(37, PANEL_MOUSE_LBDOWN).refusal, sim::ClickRefusal::kNoArea);
  // Area 31 exists, but as a texture area, and a click looks among the click areas alone.
  EXPECT_EQ(Sim().cockpit_host().Click(31, PANEL_MOUSE_LBDOWN).refusal, sim::ClickRefusal::kNoArea);
  Trace().Enable(false);
  // The streamed message is evaluated on failure, when there is at least one entry, so front() is
  // not reached on an empty list.
  EXPECT_TRUE(Trace().entries().empty()) << Trace().entries().front();
  EXPECT_EQ(Craft(vessel_).pump.state, PUMP_DEPLOY);
  // The pointer is kept across the click below, so the same display object is seen on before it
  // and off after it.
  const sim::Mfd* left = Sim().mfds().Display(0);
  EXPECT_TRUE(left->on);
  EXPECT_TRUE(Sim().cockpit_host().Click(1, PANEL_MOUSE_LBDOWN).taken());
  EXPECT_FALSE(left->on);
}

// The watch is the caller's view around a click: asked only when the vessel hears it, before and after.
TEST_F(CockpitLayoutTest, AClickWatchSeesOnlyTheClicksTheVesselHears) {
  struct Watch : sim::ClickWatch {
    explicit Watch(sim::Vessel* v) : vessel(v) {}
    // The state is stored before the craft handles the click; After() then reads it again, and the
    // host puts the returned text into the outcome's changed field.
    void Before() override { state_before = Craft(vessel).pump.state, ++calls; }
    std::string After() override {
      return std::to_string(state_before) + " to " + std::to_string(Craft(vessel).pump.state);
    }
    sim::Vessel* vessel;
    int state_before = -1, calls = 0;
  } watch(vessel_);
  // The three refusals come first, with one watch shared by all the clicks, so a count of 0 after
  // them and 1 after the accepted click covers both cases.
  EXPECT_EQ(Sim().cockpit_host().Click(39, PANEL_MOUSE_LBDOWN, &watch).refusal, sim::ClickRefusal::kNoCockpit);
  Sim().cockpit_host().Enter(vessel_);
  EXPECT_EQ(Sim().cockpit_host().Click(39, PANEL_MOUSE_LBUP, &watch).refusal, sim::ClickRefusal::kNotTaken);
  EXPECT_EQ(Sim().cockpit_host().Click(37, PANEL_MOUSE_LBDOWN, &watch).refusal, sim::ClickRefusal::kNoArea);
  EXPECT_EQ(watch.calls, 0);
  const sim::ClickOutcome outcome = Sim().cockpit_host().Click(39, PANEL_MOUSE_LBDOWN, &watch);
  EXPECT_TRUE(outcome.taken());
  EXPECT_TRUE(outcome.answered);
  EXPECT_EQ(outcome.area, 39);
  EXPECT_EQ(outcome.event, PANEL_MOUSE_LBDOWN);
  EXPECT_EQ(watch.calls, 1);
  EXPECT_EQ(outcome.changed, std::to_string(PUMP_LOCKED) + " to " + std::to_string(PUMP_DEPLOY));
}

}  // namespace
}  // namespace vxtest

#include "sim/cockpit/eye_view.h"

namespace vxtest {
namespace {

TEST_F(CockpitLayoutTest, ARayFromTheEyeThroughEachHotSpotReachesItsAction) {
  Sim().cockpit_host().Enter(vessel_);
  const sim::Cockpit& cockpit = Sim().cockpit();
  sim::CockpitCamera camera = sim::CockpitCamera::ForCockpit(*vessel_, cockpit);
  for (const HotSpot& s : ExpectedHotSpots()) {
    // Projecting the sphere's centre and picking at that picture point is a round trip: it fails
    // if another area lies in front of the hot spot or the camera and the picking disagree.
    sim::Projection p = camera.Project(sim::Vec3{s.x, s.y, s.z});
    int id = Sim().cockpit_host().PickAt(p.u, p.v);
    EXPECT_EQ(id, s.id);
    Trace().Clear();
    Trace().Enable(true);
    // The click uses the picked id and not the expected one, so the action checked is the one a
    // pilot pointing there would get.
    EXPECT_TRUE(Sim().cockpit_host().Click(id, PANEL_MOUSE_LBDOWN).answered) << s.id;
    Trace().Enable(false);
    ASSERT_FALSE(Trace().entries().empty()) << s.id;
    // Only the first entry is compared, so whatever is traced after the craft's own call does not
    // matter.
    const std::string& first = Trace().entries().front();
    const char* expected = s.id <= 2    ? "oapiToggleMFD_on"
                           : s.id <= 6  ? "oapiSendMFDKey"
                           : s.id <= 30 ? "oapiProcessMFDButton"
                                        : "RecordEvent";
    EXPECT_EQ(first.compare(0, std::strlen(expected), expected), 0) << s.id << ": " << first;
  }
  // Area ids start at 1, which leaves 0 free to mean that nothing was hit.
  EXPECT_EQ(Sim().cockpit_host().PickAt(5, 5), 0);  // the corner of the picture hits nothing
}

}  // namespace
}  // namespace vxtest
