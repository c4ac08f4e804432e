// The step calls a module object only for the step callbacks its class overrides, in list order; while
// host calls are traced it calls every object, so the trace still shows the host's own callbacks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/vessel_api.h"
#include "sim/api/host_calls.h"
#include "sim/session/simulation.h"
#include "tests/fixtures/linked_module.h"
#include "tests/fixtures/session_options.h"

namespace {

// A Windows class's table holds import stubs for the base class's callbacks, which the host cannot tell
// from overrides: there every object is called for both (sim/session/step_callbacks.h).
#if defined(_WIN32)
const bool kTablesTell = false;
#else
const bool kTablesTell = true;
#endif
std::uint8_t Expected(std::uint8_t calls) { return kTablesTell ? calls : std::uint8_t{sim::kEveryStepCallback}; }

std::vector<std::string> heard;  // "<vessel> pre" / "<vessel> post", in the order called

std::string NameOf(OBJHANDLE h) { return static_cast<sim::Vessel*>(h)->name(); }

struct Plain final : VESSEL2 {
  using VESSEL2::VESSEL2;
};
struct Before final : VESSEL2 {
  using VESSEL2::VESSEL2;
  void clbkPreStep(double, double, double) override { heard.push_back(NameOf(GetHandle()) + " pre"); }
};
struct Both final : VESSEL3 {
  using VESSEL3::VESSEL3;
  void clbkPreStep(double, double, double) override { heard.push_back(NameOf(GetHandle()) + " pre"); }
  void clbkPostStep(double, double, double) override { heard.push_back(NameOf(GetHandle()) + " post"); }
};

template <typename Class>
sim::ModuleExports ExportsOf() {
  sim::ModuleExports e = vxtest::LinkedModuleExports();
  e.InitModule = [](HINSTANCE) {};
  e.ExitModule = [](HINSTANCE) {};
  e.ovcInit = [](OBJHANDLE h, int model) -> VESSEL* { return new Class(h, model); };
  e.ovcExit = [](VESSEL* v) { delete static_cast<Class*>(v); };
  return e;
}

struct Session {
  std::unique_ptr<sim::Simulation> sim = std::make_unique<sim::Simulation>(vxtest::TestOptions());
  Session() {
    sim->module_host().modules().AddLinked("Plain", ExportsOf<Plain>());
    sim->module_host().modules().AddLinked("Before", ExportsOf<Before>());
    sim->module_host().modules().AddLinked("Both", ExportsOf<Both>());
    heard.clear();
  }
  ~Session() { sim::Calls().trace.Enable(false); }
  sim::Vessel* Make(const std::string& name, const std::string& class_name) {
    std::string error;
    sim::Vessel* v = sim->module_host().CreateVessel(name, class_name, nullptr, &error);
    EXPECT_NE(v, nullptr) << error;
    return v;
  }
};

TEST(StepCallbacksTest, EachClassIsCalledForWhatItOverridesAloneInListOrder) {
  Session s;
  struct Case {
    const char* class_name;
    std::uint8_t calls;
  } cases[] = {{"Plain", 0}, {"Before", sim::kPreStep}, {"Both", sim::kPreStep | sim::kPostStep}};
  for (const Case& c : cases)
    EXPECT_EQ(s.Make(std::string("a-") + c.class_name, c.class_name)->step_callbacks(), Expected(c.calls));
  s.Make("b-Both", "Both");
  s.Make("b-Before", "Before");
  s.sim->Step(0.02);
  EXPECT_EQ(heard, (std::vector<std::string>{"a-Before pre", "a-Both pre", "b-Both pre", "b-Before pre", "a-Both post",
                                             "b-Both post"}));
}

TEST(StepCallbacksTest, TheCraftLeavesThePreStepCallbackToTheHost) {
  auto sim = vxtest::NewLinkedSession();
  std::string error;
  sim::Vessel* v = sim->module_host().CreateVessel("Tanker-1", "VELTRIX", nullptr, &error);
  ASSERT_NE(v, nullptr) << error;
  EXPECT_EQ(v->step_callbacks(), Expected(sim::kPostStep));
}

TEST(StepCallbacksTest, WhileCallsAreTracedEveryObjectIsCalledAndTheTraceShowsTheHostsOwn) {
  Session s;
  s.Make("p", "Plain");
  s.Make("b", "Before");
  sim::CallTrace& trace = sim::Calls().trace;
  trace.Clear();
  trace.Enable(true);
  s.sim->Step(0.02);
  trace.Enable(false);
  int pre = 0, post = 0;
  for (const std::string& entry : trace.entries()) {
    pre += entry.rfind("VESSEL2::clbkPreStep", 0) == 0;
    post += entry.rfind("VESSEL2::clbkPostStep", 0) == 0;
  }
  EXPECT_EQ(pre, 1);   // Plain's, the host's own; Before's own is not a host call
  EXPECT_EQ(post, 2);  // both, the host's own
  EXPECT_EQ(heard, std::vector<std::string>{"b pre"});
  trace.Clear();
}

}  // namespace
