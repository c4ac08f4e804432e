// The module file rebuilt while its vessels fly: reloaded with every vessel carried over, or refused with
// the old module flying on. The modules are real files: the one in Modules/, the same sources restyled
// (pump status "PIPE: ..." with its moving colour blue; tests/CMakeLists.txt), and broken ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/files/scenario_file.h"
#include "sim/gdi/surface.h"
#include "sim/session/module_reload.h"
#include "sim/session/simulation.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/module_builds.h"
#include "tests/fixtures/test_files.h"

namespace vxtest {
namespace {

const int kPumpKey = 25;
const int kPumpStatusArea = 36;
// The PIPE item keeps the pipe's position to 4 decimals: what a reload carries it over through.
const double kPipeItemStep = 0.5e-4;
const double kDt = 0.02;
#if defined(_WIN32)
const int kCopiesOfALoadedModule = 1;  // a loaded DLL cannot be removed
#else
const int kCopiesOfALoadedModule = 0;  // a loaded shared library needs its file no more
#endif

// What a vessel is, as the reload must keep it.
struct Seen {
  std::string name;
  sim::Kinematics motion;
  std::vector<double> propellant, levels;
  std::string mate;
  bool leader = false;
  sim::Vec3 link_offset;
  std::string pipe_item;
  double pipe_anim = 0;
};

// Equal to the last bit (the values are finite).
bool Same(const sim::Vec3& a, const sim::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const sim::Kinematics& a, const sim::Kinematics& b) {
  return Same(a.pos, b.pos) && Same(a.vel, b.vel) && Same(a.rot.r0, b.rot.r0) && Same(a.rot.r1, b.rot.r1) &&
         Same(a.rot.r2, b.rot.r2) && Same(a.vrot, b.vrot);
}

class ModuleReloadTest : public ::testing::Test {
 protected:
  ModuleReloadTest() : modules_(ScratchDir("Modules")), copies_(ScratchDir("copies")) {
    Install("");
    sim::SimulationOptions options = TestOptions();
    options.modules_dir = modules_;
    options.module_copies_dir = copies_;
    sim_ = std::make_unique<sim::Simulation>(options);
    sim::ScenarioFile scenario;
    std::string error;
    EXPECT_TRUE(sim::ReadScenarioFile(sim::ProgramDirectory() + "/flights/docking.scn", &scenario, &error)) << error;
    EXPECT_TRUE(sim_->module_host().LoadScenario(scenario, &error)) << error;
  }

  // The build writes the module file in place, as `cp` or a linker that truncates would.
  void Install(const std::string& variant) { WriteText(modules_ + "/" + kModuleFile, ReadText(BuiltModule(variant))); }

  sim::Vessel& Tanker(std::size_t i) { return *sim_->world().vessels().at(i); }

  // The pair docked, the pump of Tanker-1 deploying, its pitch thrusters lit: every kind of state moves.
  void FlyDeploying(double seconds) {
    Tanker(0).set_docked_to(&Tanker(1));
    Tanker(1).set_docked_to(&Tanker(0));
    sim_->module_host().PressKey(&Tanker(0), kPumpKey, true);
    ASSERT_TRUE(sim::SetGroupLevel(Tanker(0), THGROUP_ATT_PITCHUP, 0.5));
    Fly(seconds);
  }
  void Fly(double seconds) {
    for (int i = 0; i < std::lround(seconds / kDt); ++i) sim_->Step(kDt);
  }

  std::vector<Seen> Look() {
    std::vector<Seen> seen;
    sim::ScenarioWriter writer(sim::ScenarioWriter::Items::kModuleOnly);
    for (const auto& v : sim_->world().vessels()) {
      Seen s;
      s.name = v->name();
      s.motion = v->state();
      for (const auto& tank : v->resources) s.propellant.push_back(tank->mass);
      for (const auto& thruster : v->thrusters) s.levels.push_back(thruster->level);
      s.mate = v->docked_to() ? v->docked_to()->name() : "";
      s.leader = v->dock_link.leader;
      s.link_offset = v->dock_link.offset;
      sim_->module_host().SaveVessel(*v, &writer);
      for (std::size_t i = 0; i < writer.size(); ++i) {
        if (writer[i].text.rfind("PIPE", 0) == 0) s.pipe_item = writer[i].text;
      }
      s.pipe_anim = v->animations.empty() ? -1 : v->animations[0].state;
      seen.push_back(s);
    }
    return seen;
  }

  // The pump status strip as the focus vessel's module paints it now, one colour a pixel.
  std::vector<std::uint32_t> StatusStrip() {
    sim_->cockpit_host().Frame();
    for (const sim::TextureArea& area : sim_->cockpit().texture_areas()) {
      if (area.id != kPumpStatusArea) continue;
      const auto* surface = static_cast<const sim::Surface*>(area.surface);
      std::vector<std::uint32_t> pixels;
      for (int y = area.rect.top; y < area.rect.bottom; ++y) {
        for (int x = area.rect.left; x < area.rect.right; ++x) pixels.push_back(surface->Pixel(x, y));
      }
      return pixels;
    }
    ADD_FAILURE() << "no pump status area in the cockpit";
    return {};
  }

  // The copies of module files in the session's folder.
  int CopiesOnDisk() const {
    int copies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copies_)) copies += entry.is_regular_file();
    return copies;
  }

  std::string modules_, copies_;
  std::unique_ptr<sim::Simulation> sim_;
};

// Whether some pixel's red stands well above its blue (the craft's yellow text, drawn smoothed into the
// background) or the other way round (the restyled build's blue).
enum class Tint { kYellow, kBlue };
bool Holds(const std::vector<std::uint32_t>& pixels, Tint tint) {
  for (std::uint32_t p : pixels) {
    const int red = static_cast<int>(p & 0xFF), blue = static_cast<int>(p >> 16 & 0xFF);
    if ((tint == Tint::kYellow ? red - blue : blue - red) > 0x60) return true;
  }
  return false;
}

TEST_F(ModuleReloadTest, EveryVesselIsCarriedOverMidDeployAndTheNewBuildPaints) {
  FlyDeploying(3.0);  // the pipe about 0.45 out
  const std::vector<Seen> before = Look();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(before[0].pipe_item.substr(0, 7), "PIPE 3 ") << "deploying";
  ASSERT_GT(before[0].pipe_anim, 0.4);
  ASSERT_LT(before[0].propellant[0], 1080.0);
  const std::vector<std::uint32_t> old_strip = StatusStrip();
  ASSERT_TRUE(Holds(old_strip, Tint::kYellow)) << "the craft's own yellow while the pipe moves";
  const double time = sim_->world().time();

  Install("restyled");
  const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
  ASSERT_TRUE(outcome.reloaded) << outcome.message;
  EXPECT_EQ(outcome.carried, 2);
  EXPECT_EQ(outcome.message, "");

  EXPECT_EQ(sim_->world().time(), time);
  const std::vector<Seen> after = Look();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(before[i].name);
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_TRUE(Same(after[i].motion, before[i].motion)) << "position, velocity, attitude and rotation exactly";
    EXPECT_EQ(after[i].propellant, before[i].propellant);
    EXPECT_EQ(after[i].levels, before[i].levels);
    EXPECT_EQ(after[i].mate, before[i].mate);
    EXPECT_EQ(after[i].leader, before[i].leader);
    EXPECT_TRUE(Same(after[i].link_offset, before[i].link_offset));
    EXPECT_EQ(after[i].pipe_item, before[i].pipe_item) << "pump state and position as saved";
    EXPECT_NEAR(after[i].pipe_anim, before[i].pipe_anim, kPipeItemStep) << "the pipe shown where it was";
  }
  ASSERT_NE(sim_->cockpit_host().focus(), nullptr);
  EXPECT_EQ(sim_->cockpit_host().focus()->name(), "Tanker-1");
  EXPECT_FALSE(sim_->cockpit().click_areas().empty()) << "the pilot back in the cockpit it declared";

  const std::vector<std::uint32_t> new_strip = StatusStrip();
  EXPECT_TRUE(Holds(new_strip, Tint::kBlue)) << "the restyled build's colour";
  EXPECT_FALSE(Holds(new_strip, Tint::kYellow));
  EXPECT_FALSE(Holds(old_strip, Tint::kBlue));

  // The flight goes on from there: the pipe moves on at its rate, the lit thrusters burn.
  Fly(1.0);
  const std::vector<Seen> later = Look();
  EXPECT_NEAR(later[0].pipe_anim - after[0].pipe_anim, 0.15, 1e-9);
  EXPECT_LT(later[0].propellant[0], after[0].propellant[0]);
  EXPECT_NEAR(sim_->world().time(), time + 1.0, 1e-9);

  // The strip shows the new label text too: it equals what the restyled module paints for a vessel
  // loaded in that state.
  sim::ScenarioFile saved = sim_->module_host().Save("");
  saved.ships.resize(1);  // Tanker-1 alone: the pair was docked by hand, 2.4 m apart
  std::vector<sim::ScenarioLine>& items = saved.ships[0].items;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const sim::ScenarioLine& l) { return l.text.rfind("DOCKED", 0) == 0; }),
              items.end());
  sim_.reset();
  sim::SimulationOptions options = TestOptions();
  options.modules_dir = ScratchDir("restyled");
  WriteText(options.modules_dir + "/" + kModuleFile, ReadText(BuiltModule("restyled")));
  sim_ = std::make_unique<sim::Simulation>(options);
  std::string error;
  ASSERT_TRUE(sim_->module_host().LoadScenario(saved, &error)) << error;
  EXPECT_EQ(StatusStrip(), new_strip);
}

TEST_F(ModuleReloadTest, ABrokenBuildIsRefusedAndTheOldModuleFliesOn) {
  const std::string whole = ReadText(BuiltModule(""));
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // what the refusal says, whole or its start
  };
  const std::string file = std::string(kModuleFile) + ": ";
  const std::vector<Case> cases = {
    {"garbage", "\x13\x37 not a module at all\n", file + "is not a "},
    {"half written", whole.substr(0, whole.size() / 2), file + "is cut short: "},
    {"no InitModule", ReadText(BuiltModule("no_init")), file + "does not export InitModule"},
#if !defined(_WIN32)
    {"an unresolved host call", ReadText(BuiltModule("unresolved")), file + "undefined symbol: VxNoSuchHostCall"},
#endif
  };
  FlyDeploying(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const sim::Vessel* first = &Tanker(0);
    const std::vector<Seen> before = Look();
    WriteText(modules_ + "/" + kModuleFile, c.bytes);
    const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
    EXPECT_FALSE(outcome.reloaded);
    EXPECT_EQ(outcome.message.substr(0, c.message.size()), c.message) << outcome.message;
    EXPECT_EQ(&Tanker(0), first) << "the very vessels, never destroyed";
    const std::vector<Seen> after = Look();
    EXPECT_TRUE(Same(after[0].motion, before[0].motion));
    EXPECT_EQ(after[0].pipe_anim, before[0].pipe_anim);
    Fly(0.2);
    EXPECT_NEAR(Look()[0].pipe_anim - before[0].pipe_anim, 0.03, 1e-9) << "the old module moves the pipe on";
  }
  // A good build after the broken ones is taken.
  Install("restyled");
  const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
  EXPECT_TRUE(outcome.reloaded) << outcome.message;
  EXPECT_EQ(outcome.carried, 2);
}

// A build that loads but makes no vessel: the fleet goes back to the old module, as it was.
TEST_F(ModuleReloadTest, ABuildThatMakesNoVesselGivesTheFleetBackToTheOldModule) {
  FlyDeploying(1.0);
  const std::vector<Seen> before = Look();
  const std::vector<std::uint32_t> strip = StatusStrip();
  Install("no_vessel");
  const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
  EXPECT_FALSE(outcome.reloaded);
  EXPECT_EQ(outcome.carried, 2);
  EXPECT_EQ(outcome.message.rfind(std::string(kModuleFile) +
                                      ": the new module did not make every vessel again (Tanker-1: ",
                                  0),
            0u)
      << outcome.message;
  EXPECT_NE(outcome.message.find("the old one flies on"), std::string::npos) << outcome.message;
  const std::vector<Seen> after = Look();
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_TRUE(Same(after[i].motion, before[i].motion));
    EXPECT_EQ(after[i].pipe_item, before[i].pipe_item);
    EXPECT_EQ(after[i].mate, before[i].mate);
  }
  EXPECT_EQ(StatusStrip(), strip) << "the old module paints again";
  Fly(0.2);
  EXPECT_NEAR(Look()[0].pipe_anim - after[0].pipe_anim, 0.03, 1e-9) << "and moves the pipe on";
  EXPECT_EQ(CopiesOnDisk(), kCopiesOfALoadedModule) << "the old module's new copy at most";
}

// Ten reloads between the two builds: each carries the fleet over, and each old module's copy goes with
// it. Under AddressSanitizer the run also shows that nothing leaks across them.
TEST_F(ModuleReloadTest, TenReloadsInARowKeepTheFlightAndOnlyTheLoadedCopy) {
  FlyDeploying(0.5);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("reload " + std::to_string(i + 1));
    const std::vector<Seen> before = Look();
    Install(i % 2 ? "" : "restyled");
    const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
    ASSERT_TRUE(outcome.reloaded) << outcome.message;
    EXPECT_EQ(outcome.carried, 2);
    const std::vector<Seen> after = Look();
    EXPECT_TRUE(Same(after[0].motion, before[0].motion));
    EXPECT_TRUE(Same(after[1].motion, before[1].motion));
    EXPECT_EQ(after[0].pipe_item, before[0].pipe_item);
    Fly(0.2);
  }
  EXPECT_EQ(CopiesOnDisk(), kCopiesOfALoadedModule) << "the copy of the module loaded now at most, no other";
  EXPECT_EQ(Look()[0].pipe_item.substr(0, 7), "PIPE 3 ") << "still deploying, 2.5 s in";
}

TEST_F(ModuleReloadTest, TheModuleFileCanBeRemovedWhileItsCopyFlies) {
  std::filesystem::remove(modules_ + "/" + kModuleFile);
  Fly(0.2);
  const sim::ReloadOutcome outcome = sim::ReloadModule(sim_.get(), "VELTRIX");
  EXPECT_FALSE(outcome.reloaded);
  EXPECT_NE(outcome.message.find(kModuleFile), std::string::npos) << outcome.message;
  EXPECT_EQ(sim_->world().vessels().size(), 2u);
}

}  // namespace
}  // namespace vxtest
