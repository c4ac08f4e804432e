// The module rebuilt while `live` flies: the page's reload command, and with --reload the module file
// watched, reloading a rebuild once it has settled and refusing a broken one with the flight going on.
// The flight is flown as `live` flies it, in-process and without a server; hooks of the test's own come
// before and after the page's between the steps, to rebuild the file and look.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/files/file_util.h"
#include "sim/flight/craft.h"
#include "sim/flight/flight.h"
#include "sim/gdi/surface.h"
#include "sim/live/live_flight.h"
#include "sim/live/module_watch.h"
#include "sim/report/dock_watch.h"
#include "sim/world/thruster_groups.h"
#include "tests/fixtures/csv_table.h"
#include "tests/fixtures/module_builds.h"
#include "tests/fixtures/test_files.h"

namespace vxtest {
namespace {

const double kDt = 0.02;

// Between two steps, before or after the live page's hook: what the test does there, by the number of
// the step about to be flown (1 for the first). Returning false ends the flight (failing it).
class TestHook : public sim::FlightHooks {
 public:
  explicit TestHook(std::function<bool(long step)> act) : act_(std::move(act)) {}
  bool BeforeStep(std::string* error) override {
    if (act_(++step_)) return true;
    *error = "the test's hook gave up at step " + std::to_string(step_);
    return false;
  }

 private:
  std::function<bool(long)> act_;
  long step_ = 0;
};

struct LiveReload : public ::testing::Test {
  LiveReload() : dir(ScratchDirForCurrentTest()), modules(ScratchDir("Modules")) {
    Install("");
    options.scenario = sim::ProgramDirectory() + "/flights/demo.scn";
    options.modules_dir = modules;
    options.module_copies_dir = ScratchDir("copies");
    options.trace = dir + "/trace.csv";
    options.quiet = true;
    options.live.on = true;
    options.until = 1e9;
    options.fps = 1e6;  // a frame painted between any two steps, as a page watching a slow flight sees
    queue_ = std::make_unique<sim::LiveCommandQueue>();
    control.queue = queue_.get();
    control.published = &published;
    control.out_dir = dir + "/out";
    control.warp = 0;  // as fast as it goes: the steps never wait for the wall clock
  }

  void Install(const std::string& variant) { WriteText(modules + "/" + kModuleFile, ReadText(BuiltModule(variant))); }
  void Send(const std::string& text) {
    sim::LiveCommand command;
    const char* why = nullptr;
    ASSERT_TRUE(sim::ParseLiveCommand(text, &command, &why)) << text << ": " << why;
    ASSERT_TRUE(queue_->Push(command));
  }
  // The event log's lines as the page shows them, oldest first.
  std::vector<std::string> Events() const {
    const sim::LiveState state = published.State();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < state.event_count; ++i) lines.emplace_back(state.events[i].text);
    return lines;
  }
  // The page's own log (what was done, docking as the host saw it), oldest first.
  std::vector<std::string> Actions() const {
    const sim::LiveState state = published.State();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < state.action_count; ++i) lines.emplace_back(state.actions[i].text);
    return lines;
  }
  // What the flight answered command `number` (from 1, in the order sent).
  sim::LiveAnswer Answer(std::size_t number) const {
    sim::LiveAnswer answer;
    EXPECT_TRUE(queue_->AwaitAnswer(number, std::chrono::seconds(0), &answer)) << "command " << number;
    return answer;
  }
  bool Logged(const std::string& start) const {
    for (const std::string& line : Events()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  // Flies `steps` steps with the test's hooks; false when the flight failed.
  bool Fly(long steps, std::function<bool(long)> before, std::function<bool(long)> after, std::string* error,
           sim::StepObserver* observer = nullptr) {
    sim::FlightInputs inputs;
    if (!sim::ReadFlightInputs(options, &inputs, error)) return false;
    sim::Flight flight(options, std::move(inputs));
    if (!flight.SetUp(error)) return false;
    if (observer) flight.AddObserver(observer, sim::ObserverPlace::kCollect);
    flight_ = &flight;
    TestHook first(std::move(before)), last(std::move(after));
    flight.AddHook(&first);
    sim::LiveDriver driver(&flight, &control);
    flight.AddHook(&last);
    const bool flown = flight.Fly(steps, error);
    flight_ = nullptr;
    return flown;
  }
  sim::Simulation& Sim() { return flight_->simulation(); }
  sim::Vessel& Tanker() { return *Sim().world().vessels().front(); }
  const sim::Module* LoadedModule() { return Tanker().module(); }
  sim::PumpReading Pump() { return probe_.Read(Sim(), Tanker()); }

  // Whether the pump status strip, as last painted, holds text in the restyled build's blue.
  bool StatusInBlue() {
    for (const sim::TextureArea& area : Sim().cockpit().texture_areas()) {
      if (area.id != 36) continue;
      const auto* surface = static_cast<const sim::Surface*>(area.surface);
      for (int y = area.rect.top; y < area.rect.bottom; ++y) {
        for (int x = area.rect.left; x < area.rect.right; ++x) {
          const std::uint32_t p = surface->Pixel(x, y);
          if (static_cast<int>(p >> 16 & 0xFF) - static_cast<int>(p & 0xFF) > 0x60) return true;
        }
      }
    }
    return false;
  }

  std::string dir, modules;
  sim::RunOptions options;
  sim::LivePublished published;
  sim::LiveControl control;
  std::unique_ptr<sim::LiveCommandQueue> queue_;
  sim::Flight* flight_ = nullptr;
  sim::PumpProbe probe_;
};

// The page's reload with the pipe deploying and a recording going: the vessel carried over, the flight
// going on at the same time, the new build painting, the recording ended and another begun.
TEST_F(LiveReload, TheReloadCommandCarriesTheFlightOverToTheRebuiltModule) {
  options.record_dir = dir + "/rec";
  options.until = 400 * kDt;
  Send("key 25");              // the pump key: the pipe deploys from the first step
  const long kReloadAt = 151;  // after 3 s, the pipe 0.45 out
  sim::Kinematics motion;
  double propellant = 0, time = 0;
  sim::PumpReading pump;
  const sim::Module* old_module = nullptr;
  std::string error;
  const bool flown = Fly(
      400,
      [&](long step) {
        if (step == 60) sim::SetGroupLevel(Tanker(), THGROUP_ATT_YAWLEFT, 1.0);  // turning, burning
        if (step == kReloadAt) {  // the page's hook drains the reload right after this
          EXPECT_FALSE(StatusInBlue());
          Install("restyled");
          motion = Tanker().state();
          propellant = Tanker().PropellantMass();
          pump = Pump();
          time = Sim().world().time();
          old_module = LoadedModule();
          Send("reload");
        }
        return true;
      },
      [&](long step) {
        if (step == kReloadAt) {  // the page's hook drained the reload just now, before this step
          EXPECT_NE(LoadedModule(), old_module);
          EXPECT_EQ(Sim().world().time(), time) << "the clock did not move";
          const sim::Kinematics& now = Tanker().state();
          EXPECT_TRUE(now.pos.x == motion.pos.x && now.pos.y == motion.pos.y && now.pos.z == motion.pos.z);
          EXPECT_TRUE(now.rot.r0.x == motion.rot.r0.x && now.rot.r1.y == motion.rot.r1.y &&
                      now.rot.r2.z == motion.rot.r2.z && now.vrot.y == motion.vrot.y);
          EXPECT_EQ(Tanker().PropellantMass(), propellant);
          EXPECT_EQ(Pump().state, 3) << "still deploying";
          EXPECT_EQ(Pump().pos, pump.pos) << "as its PIPE item keeps it: 4 decimals";
          EXPECT_TRUE(StatusInBlue()) << "the page's cockpit painted by the new build";
        }
        return true;
      },
      &error);
  ASSERT_TRUE(flown) << error;
  EXPECT_TRUE(Logged("module reloaded at t = 3.00 s: 1 vessel carried over")) << ::testing::PrintToString(Events());

  EXPECT_EQ(control.status, "module reloaded at t = 3.00 s: 1 vessel carried over; segment 1 kept in " + dir +
                                "/trace.001.csv, " + dir + "/rec.001/");

  // The reload ends the trace's segment as a reset does: its rows to the reload kept whole under the
  // segment's number, the next segment's from the reload's time on, a row a step, the pipe moving on.
  const CsvTable kept = ParseCsv(ReadText(dir + "/trace.001.csv"));
  ASSERT_EQ(kept.rows.size(), 151u);
  EXPECT_NEAR(kept.Number(150, "t"), 150 * kDt, 1e-9);
  const CsvTable trace = ParseCsv(ReadText(dir + "/trace.csv"));
  ASSERT_EQ(trace.rows.size(), 251u);
  EXPECT_EQ(trace.Field(0, "t"), kept.Field(150, "t")) << "the clock did not move";
  EXPECT_EQ(trace.Field(0, "pos_x_m"), kept.Field(150, "pos_x_m"));
  EXPECT_NEAR(trace.Number(250, "t"), 400 * kDt, 1e-9);
  EXPECT_NEAR(trace.Number(10, "pipe_pos") - trace.Number(0, "pipe_pos"), 10 * kDt * 0.15, 1e-4);
  EXPECT_EQ(trace.Number(250, "pump_state"), 1) << "the pipe reached its stop after the reload: READY";

  // So does the recording (one module's flight): the old module's ends at the reload, kept as the
  // segment's; the new one's starts there under the name given, pipe half out.
  const std::string first = ReadText(dir + "/rec.001/events.log");
  EXPECT_NE(first.find("end complete 3"), std::string::npos) << first;
  const std::string second = ReadText(dir + "/rec/scenario.scn");
  EXPECT_NE(second.find("PIPE 3 0.4"), std::string::npos) << second;
}

// The timeline flies a reload again, from the bytes it took (the file holds the first build again by
// then): a moment after the reload is the trace's row for that step, every byte, the reload's rounding of
// the pipe to its item's 4 decimals included.
TEST_F(LiveReload, TheTimelineFliesAReloadAgainWithTheBytesItTook) {
  // A step after which the pipe is not at 4 decimals: the reload, through the PIPE item, moves it.
  options.dt = 0.0137;
  Send("key 25");
  std::string rows;
  std::thread look;
  std::string error;
  const bool flown = Fly(
      400,
      [&](long step) {
        if (step == 151) {
          Install("restyled");
          Send("reload");
        }
        if (step == 152) Install("");  // the first build back: the timeline must not take it
        if (step == 300) {
          Send("timeline 3.425");  // step 250, after the reload
          look = std::thread([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!published.Timeline().showing && std::chrono::steady_clock::now() < deadline) {
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            rows = published.Timeline().rows;
            sim::LiveCommand back;
            const char* why = nullptr;
            sim::ParseLiveCommand("live", &back, &why);
            queue_->Push(back);
          });
        }
        return true;
      },
      [](long) { return true; }, &error);
  if (look.joinable()) look.join();
  ASSERT_TRUE(flown) << error;
  // The reload began the trace's second segment at step 150: step 250 is its row 100.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    std::stringstream in(ReadText(dir + "/trace.csv"));
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }();
  ASSERT_GT(lines.size(), 101u);
  EXPECT_EQ(rows, lines[101] + "\n");
  EXPECT_NE(lines[101].find(",3,"), std::string::npos) << "mid-deploy: " << lines[101];
}

// The page's reload of a build that does not load is answered 409 with the reason, as the HTTP
// interface passes it on, and the old module flies on.
TEST_F(LiveReload, AReloadRefusedIsAnsweredAsRefused) {
  options.until = 20 * kDt;
  const sim::Module* before = nullptr;
  std::string error;
  ASSERT_TRUE(Fly(
      20,
      [&](long step) {
        if (step == 5) {
          before = LoadedModule();
          WriteText(modules + "/" + kModuleFile, "not a module\n");
          Send("reload");
        }
        return true;
      },
      [&](long step) {
        if (step == 5) {
          EXPECT_EQ(LoadedModule(), before) << "the old module flies on";
        }
        return true;
      },
      &error))
      << error;
  const sim::LiveAnswer answer = Answer(1);
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(std::string(answer.text).rfind(std::string("reload refused: ") + kModuleFile + ": is not a ", 0), 0u)
      << answer.text;
}

// A docked pair reloaded stays docked, and neither the page's log nor the report's docking watch takes
// the vessels made anew for an undocking and a docking.
TEST_F(LiveReload, ADockedPairReloadedIsNoDockingEvent) {
  options.scenario = sim::ProgramDirectory() + "/flights/docking.scn";
  options.script = sim::ProgramDirectory() + "/flights/docking.inp";
  options.until = 900 * kDt;
  sim::DockWatch report_watch;
  std::string error;
  ASSERT_TRUE(Fly(
      900,
      [&](long step) {
        if (step == 800) {  // docked at about 13 s
          EXPECT_NE(Tanker().docked_to(), nullptr);
          Send("reload");
        }
        return true;
      },
      [&](long step) {
        if (step == 800) {
          EXPECT_NE(Tanker().docked_to(), nullptr) << "docked still, after the reload";
        }
        return true;
      },
      &error, &report_watch))
      << error;
  EXPECT_EQ(Answer(1).status, 200) << Answer(1).text;
  int docked = 0, undocked = 0;
  for (const std::string& line : Actions()) {
    docked += line.find(" docked to ") != std::string::npos;
    undocked += line.find(" undocked from ") != std::string::npos;
  }
  EXPECT_EQ(docked, 1) << ::testing::PrintToString(Actions());
  EXPECT_EQ(undocked, 0) << ::testing::PrintToString(Actions());
  ASSERT_EQ(report_watch.events().size(), 1u);
  EXPECT_EQ(report_watch.events()[0].text, "docked to Tanker-2");
}

// With --reload: a broken build is refused with its reason and the old module flies on; a file being
// written is not taken until it has settled; a good build then is.
TEST_F(LiveReload, WithReloadOnARebuiltFileIsReloadedOnceSettledAndABrokenOneRefused) {
  options.live.reload = true;
  Send("key 25");
  const sim::Module* first = nullptr;
  enum { kGarbage, kRefused, kHalf, kReloaded } phase = kGarbage;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  double pipe_at_refusal = 0;
  std::string error;
  const bool flown = Fly(
      100000, [](long) { return true; },
      [&](long step) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // steps at about a wall-clock rate
        if (step == 1) {
          first = LoadedModule();
          WriteText(modules + "/" + kModuleFile, "not a module\n");
        }
        if (phase == kGarbage && Logged("reload refused: ")) {
          EXPECT_TRUE(Logged(std::string("reload refused: ") + kModuleFile + ": is not a "))
              << ::testing::PrintToString(Events());
          EXPECT_EQ(LoadedModule(), first) << "the old module flies on";
          pipe_at_refusal = Pump().pos;
          phase = kRefused;
          // The linker begins the next build: half the file now, the rest a step later.
          const std::string whole = ReadText(BuiltModule("restyled"));
          WriteText(modules + "/" + kModuleFile, whole.substr(0, whole.size() / 2));
          phase = kHalf;
          return true;
        }
        if (phase == kHalf && step % 2 == 0 &&
            ReadText(modules + "/" + kModuleFile).size() != ReadText(BuiltModule("restyled")).size()) {
          Install("restyled");
        }
        if (phase == kHalf && LoadedModule() != first) {
          phase = kReloaded;
          EXPECT_GT(Pump().pos, pipe_at_refusal) << "the pipe moved on under the old module meanwhile";
          return false;  // done: ends the flight
        }
        return true;
      },
      &error);
  EXPECT_FALSE(flown);
  ASSERT_EQ(phase, kReloaded) << error << "; " << ::testing::PrintToString(Events());
  int refusals = 0;
  for (const std::string& line : Events()) refusals += line.rfind("reload refused", 0) == 0;
  EXPECT_EQ(refusals, 1) << "the half-written file was never tried: " << ::testing::PrintToString(Events());
  EXPECT_TRUE(Logged("module reloaded at t = ")) << ::testing::PrintToString(Events());
}

// The watch's rule alone, on its own clock: a change is taken once, after the file has not changed for
// the settling time, and a file that keeps changing is not taken.
TEST(ModuleWatchTest, AChangeIsTakenOnceTheFileHasSettled) {
  using std::chrono::milliseconds;
  const std::string path = ScratchDirForCurrentTest() + "/VELTRIX.so";
  WriteText(path, "first build");
  sim::ModuleWatch watch(path);
  const auto t0 = sim::ModuleWatch::Clock::time_point{} + std::chrono::hours(1);
  const auto settle = sim::ModuleWatch::kSettle, look = sim::ModuleWatch::kLookEvery;
  EXPECT_FALSE(watch.Rebuilt(t0)) << "unchanged";
  EXPECT_FALSE(watch.Rebuilt(t0 + settle + look)) << "unchanged, however long";

  auto t = t0 + settle + 2 * look;
  WriteText(path, "second build, being written");
  EXPECT_FALSE(watch.Rebuilt(t)) << "just changed";
  for (int i = 0; i < 5; ++i) {  // the linker goes on writing, each piece before the file settles
    t += look;
    WriteText(path, "second build, being written" + std::string(static_cast<std::size_t>(i + 1), '.'));
    EXPECT_FALSE(watch.Rebuilt(t)) << "still being written, piece " << i;
  }
  EXPECT_FALSE(watch.Rebuilt(t + settle - milliseconds(1))) << "not settled yet";
  EXPECT_TRUE(watch.Rebuilt(t + settle + look)) << "settled";
  EXPECT_FALSE(watch.Rebuilt(t + 2 * settle + 2 * look)) << "taken once";

  std::filesystem::remove(path);
  t += 3 * settle + 3 * look;
  EXPECT_FALSE(watch.Rebuilt(t));
  EXPECT_FALSE(watch.Rebuilt(t + 2 * settle)) << "no file: nothing to load";
  WriteText(path, "third build");
  EXPECT_FALSE(watch.Rebuilt(t + 3 * settle));
  EXPECT_FALSE(watch.Rebuilt(t + 3 * settle + look / 2)) << "looked at most every kLookEvery";
  EXPECT_TRUE(watch.Rebuilt(t + 4 * settle));

  // A file the page's reload took as it was is no change for the watch.
  t += 5 * settle;
  WriteText(path, "fourth build, reloaded from the page");
  watch.TakeNow();
  EXPECT_FALSE(watch.Rebuilt(t));
  EXPECT_FALSE(watch.Rebuilt(t + 2 * settle));
}

}  // namespace
}  // namespace vxtest
