// What the host holds after the module has defined a vessel, and the order in which it was told.
#include "tests/fixtures/host_fixture.h"

#include <algorithm>

#include "sim/cockpit/hud.h"
#include "tests/fixtures/session_options.h"

namespace vxtest {
namespace {

// The tests compare positions in the call trace, so tracing has to be on before the vessel is
// made.
class VesselDefinitionTest : public HostFixture {
 protected:
  // Index of the first trace entry starting with prefix at or after from; -1 when absent.
  long Find(const std::string& prefix, long from = 0) const {
    const auto& e = sim::Calls().trace.entries();
    for (long i = from; i < static_cast<long>(e.size()); ++i) {
      // Only the start of an entry is compared, so "SetSize" finds the call with whatever
      // arguments, while a prefix with its arguments written out also checks them.
      if (e[static_cast<std::size_t>(i)].compare(0, prefix.size(), prefix) == 0) return i;
    }
    return -1;
  }
};

void ExpectVec(const sim::Vec3& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST_F(VesselDefinitionTest, HostHoldsThePhysicalDefinition) {
  sim::Vessel* v = CreateVessel();
  const sim::Definition& d = v->def();
  EXPECT_DOUBLE_EQ(d.size, 2.3);
  EXPECT_DOUBLE_EQ(d.empty_mass, 400.0);
  ExpectVec(d.pmi, 1, 1, 1);
  ExpectVec(d.cross_sections, 8.88, 8.88, 5.93);
  ExpectVec(d.rot_drag, 0.025, 0.025, 0.025);
  EXPECT_DOUBLE_EQ(d.cw_z_pos, 0.09);
  EXPECT_DOUBLE_EQ(d.cw_z_neg, 0.09);
  EXPECT_DOUBLE_EQ(d.cw_x, 2.0);
  EXPECT_DOUBLE_EQ(d.cw_y, 2.0);
  ASSERT_TRUE(d.dock.defined);
  ExpectVec(d.dock.pos, 0, 0, -1.8);
  ExpectVec(d.dock.dir, 0, 0, -1);
  ExpectVec(d.dock.rot, 0, -1, 0);
  ExpectVec(d.camera_offset, 0, 0, 1.58);

  ASSERT_EQ(v->meshes.size(), 1u);
  EXPECT_EQ(v->meshes[0].visibility, 5);
  ASSERT_NE(v->meshes[0].mesh, nullptr);
  EXPECT_EQ(v->meshes[0].mesh->name, "tormuk/veltrix");
  // The craft must keep the very handle the host gave it; an equal mesh loaded a second time would
  // not pass.
  EXPECT_EQ(Craft(v).meshHandle, static_cast<const void*>(v->meshes[0].mesh));

  ASSERT_EQ(v->resources.size(), 1u);
  EXPECT_DOUBLE_EQ(v->resources[0]->max_mass, 1080.0);
  EXPECT_DOUBLE_EQ(v->resources[0]->mass, 1080.0);  // created with -1: full
  EXPECT_DOUBLE_EQ(v->resources[0]->efficiency, 1.0);
  // The craft's tank handle is likewise the host's own object, not a copy.
  EXPECT_EQ(Craft(v).propHandle, static_cast<void*>(v->resources[0].get()));
}

TEST_F(VesselDefinitionTest, ConstructionMakesTankThenPipeAnimationAndLeavesItUnset) {
  Trace().Enable(true);
  sim::Vessel* v = CreateVessel();
  long tank = Find("CreatePropellantResource(1080,-1,1)");
  long anim = Find("CreateAnimation(0)");
  long component = Find("AddAnimationComponent(0,0,1,handle,null)");
  long caps = Find("SetSize");
  // This one check guards the whole chain: each later index must exceed the one before it, so a
  // call that is absent, at -1, fails its comparison.
  ASSERT_GE(tank, 0);
  EXPECT_LT(tank, anim);
  EXPECT_LT(anim, component);
  EXPECT_LT(component, caps);
  // The two searches agree only if no SetAnimation comes before the class caps.
  EXPECT_EQ(Find("SetAnimation"), Find("SetAnimation", caps));  // first shown after class caps
  EXPECT_EQ(Craft(v).pump.state, PUMP_LOCKED);
  EXPECT_EQ(Craft(v).pump.pos, 0.0);
  EXPECT_EQ(Craft(v).pump.anim, 0u);
}

TEST_F(VesselDefinitionTest, ClassCapsInTheirOrder) {
  Trace().Enable(true);
  CreateVessel();
  const char* order[] = {"SetSize(2.3)",
                         "SetEmptyMass(400)",
                         "SetPMI((1,1,1))",
                         "SetCrossSections((8.88,8.88,5.93))",
                         "SetRotDrag((0.025,0.025,0.025))",
                         "SetCW(0.09,0.09,2,2)",
                         "SetDockParams((0,0,-1.8),(0,0,-1),(0,-1,0))",
                         "oapiRegisterExhaustTexture(\"Exhaust_atrcs\")",
                         "SetCameraOffset((0,0,1.58))",
                         "oapiLoadMeshGlobal(\"tormuk/veltrix\")",
                         "AddMesh(handle,null)",
                         "SetMeshVisibilityMode(0,5)"};
  // The search resumes just past each match, so the calls must come in this order, though others
  // may stand between them. After a miss the position stays put, and the remaining entries are
  // still judged.
  long at = 0;
  for (const char* entry : order) {
    long found = Find(entry, at);
    EXPECT_GE(found, at) << entry << " missing or out of order";
    if (found >= 0) at = found + 1;
  }
}

// A fresh vessel shows its stowed pipe too: the host's own start state is 0 as well, so only the call
// tells that the module set it.
TEST_F(VesselDefinitionTest, PostCreationShowsPipeThenSetsEmptyMassAgain) {
  struct Case {
    std::vector<std::string> lines;
    const char* shown;
  };
  const Case cases[] = {{{"PIPE 2 0.15"}, "SetAnimation(0,0.15)"}, {{}, "SetAnimation(0,0)"}};
  // Both vessels live in one session, so the counter gives them different names.
  int n = 0;
  for (const Case& c : cases) {
    // The first case's calls are dropped, or the second could find its entries among them.
    Trace().Clear();
    Trace().Enable(true);
    CreateVessel("Tanker-" + std::to_string(++n), c.lines);
    long visibility = Find("SetMeshVisibilityMode");
    long anim = Find(c.shown, visibility);
    // Class caps have already set the same empty mass once, before the visibility call, so the
    // search starts there to find the second setting.
    long mass = Find("SetEmptyMass(400)", visibility);
    EXPECT_GT(anim, visibility) << c.shown;
    EXPECT_GT(mass, anim) << c.shown;
    // Nothing may set the empty mass a third time.
    EXPECT_EQ(Find("SetEmptyMass", mass + 1), -1) << c.shown;
  }
}

TEST_F(VesselDefinitionTest, FreshVesselShowsStowedPipe) {
  sim::Vessel* v = CreateVessel();
  ASSERT_EQ(v->animations.size(), 1u);
  EXPECT_EQ(v->animations[0].state, 0.0);
  // Group 13 is the pipe; at animation state 0 it is not shifted at all.
  EXPECT_EQ(v->GroupShift(0, 13).z, 0.0);
}

TEST_F(VesselDefinitionTest, HudReportsDrawnWhateverTheBaseDid) {
  sim::Vessel* v = CreateVessel();
  sim::Surface surface(64, 64);
  oapi::Sketchpad skp(&surface);
  // The HUD is centred on the 64 x 64 surface, at the pixel (32, 32) read below.
  HUDPAINTSPEC hps{64, 64, 32, 32, 1.0, 8};
  Trace().Enable(true);
  EXPECT_TRUE(Craft(v).clbkDrawHUD(1, &hps, &skp));
  EXPECT_NE(surface.Pixel(32, 32), 0u);  // the host's HUD was drawn
  // With the base call made to fail, the craft must still return true.
  Faults().Fail(sim::HostCall::VESSEL3_clbkDrawHUD);
  EXPECT_TRUE(Craft(v).clbkDrawHUD(2, &hps, &skp));
  // A null sketchpad goes on to the base class as it is, as the last trace entry shows.
  EXPECT_TRUE(Craft(v).clbkDrawHUD(3, &hps, static_cast<oapi::Sketchpad*>(nullptr)));
  EXPECT_EQ(TraceStartingWith("VESSEL3::clbkDrawHUD"),
            (std::vector<std::string>{"VESSEL3::clbkDrawHUD(1,handle,handle)", "VESSEL3::clbkDrawHUD(2,handle,handle)",
                                      "VESSEL3::clbkDrawHUD(3,handle,null)"}));
}

// The flight model a vessel was made with, read through a member pointer: the field is protected.
struct FlightModelOf : VESSEL {
  static int Get(const VESSEL* v) {
    // Access to a protected member is granted when it is named through the derived class, yet the
    // pointer's type is that of a VESSEL member. It can therefore be applied to any vessel,
    // without casting the object to a type it does not have.
    constexpr short VESSEL::*field = &FlightModelOf::flightmodel;
    return v->*field;
  }
};

class VesselOnBothPaths : public HostFixture, public ::testing::WithParamInterface<LoadPath> {
 protected:
  // GetParam is static, so it can be called here although the base class that declares it is
  // constructed after HostFixture.
  VesselOnBothPaths() : HostFixture(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(BothLoadPaths, VesselOnBothPaths, ::testing::Values(LoadPath::kLinked, LoadPath::kLoaded),
                         LoadPathName);

// ovcInit hands the simulator's flight-model setting to the vessel it builds, whichever it is.
TEST_P(VesselOnBothPaths, BuiltWithTheHostsFlightModel) {
  // Two different settings are tried, so a vessel built with a fixed flight model would fail one
  // of them.
  for (int level : {0, 1}) {
    sim::SimulationOptions options = TestOptions();
    options.flight_model = level;
    // The setting belongs to the session's options, so each level needs a new session before its
    // vessel is made.
    NewSession(options);
    sim::Vessel* v = CreateVessel();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(FlightModelOf::Get(v->iface()), level);
  }
}

TEST_F(VesselDefinitionTest, MeshThatDoesNotLoadFlowsThrough) {
  // The fault is set before the vessel is created, since the mesh is loaded during its class caps.
  Faults().Fail(sim::HostCall::oapiLoadMeshGlobal);
  sim::Vessel* v = CreateVessel();
  EXPECT_EQ(Craft(v).meshHandle, nullptr);
  // The mesh slot is still added, with a null mesh in it, so index 0 exists for the visibility
  // call.
  ASSERT_EQ(v->meshes.size(), 1u);
  EXPECT_EQ(v->meshes[0].mesh, nullptr);
  EXPECT_EQ(v->meshes[0].visibility, 5);
  EXPECT_TRUE(Craft(v).clbkLoadVC(0));
  // Loading the cockpit still succeeds and registers its texture areas, but without a mesh they
  // have no surface to draw on.
  for (const sim::TextureArea& area : Sim().cockpit().texture_areas()) EXPECT_EQ(area.surface, nullptr);
  EXPECT_TRUE(Sim().world().mesh_errors().empty());  // the loader behind the failing call never ran
  // Nothing is compared after this step: the test only needs it to run through with the null
  // handles in place.
  Sim().Step(0.1);
}

}  // namespace
}  // namespace vxtest
