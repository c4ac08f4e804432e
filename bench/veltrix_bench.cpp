// Speed and heap use of the module's step callback, the cockpit repaint and the headless host.
// Run: build/native/bin/veltrix_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_session.h"
#include "tests/alloc_tracker.h"

namespace {

const double kDt = 0.02;  // 50 Hz

// The cheapest callback the host can dispatch: the baseline for the module's own.
class EmptyVessel final : public VESSEL2 {
 public:
  explicit EmptyVessel(OBJHANDLE h) : VESSEL2(h, 1) {}
  void clbkPostStep(double, double, double) override {}
};

const int kCountedRuns = 100;

// Heap allocations per call of run, over kCountedRuns calls outside the timed loop: the benchmark
// library allocates around its own loop, which would show here otherwise.
template <typename Run>
double AllocsPer(Run run) {
  vxtest::AllocCounts before = vxtest::Allocations();
  for (int i = 0; i < kCountedRuns; ++i) run();
  return static_cast<double>(vxtest::Allocations().news - before.news) / kCountedRuns;
}

// Calls clbkPostStep the way Simulation::Step does: through the vessel's VESSEL2*. The pipe is sent
// back to stowed on arrival, so a moving one never stops; every variant pays the same check.
void RunPostStep(benchmark::State& state, sim::Vessel* target, VELTRIX& craft, bool moving) {
  craft.pumpState = moving ? PUMP_DEPLOY : PUMP_LOCKED;
  craft.pipePos = 0.0;
  benchmark::DoNotOptimize(target);
  double simt = 0;
  for (int i = 0; i < 1000; ++i) target->iface()->clbkPostStep(simt, kDt, 0.0);  // warm-up
  auto call = [&] {
    target->iface()->clbkPostStep(simt, kDt, 0.0);
    if (craft.pipePos >= 1.0) {
      craft.pipePos = 0.0;
      craft.pumpState = PUMP_DEPLOY;
    }
  };
  for (auto _ : state) call();
  state.counters["allocs/call"] = AllocsPer(call);
}

void BM_PostStep_Empty(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* craft_vessel = vxbench::CreateVeltrix(*sim, "Tanker-1");
  sim::Vessel holder(sim.get(), "Empty-1", "EMPTY");
  EmptyVessel empty(holder.handle());
  holder.set_iface(&empty, nullptr);
  RunPostStep(state, &holder, vxbench::Craft(craft_vessel), false);
  holder.set_iface(nullptr, nullptr);
}
BENCHMARK(BM_PostStep_Empty);

void BM_PostStep_PipeMoving(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
  RunPostStep(state, v, vxbench::Craft(v), true);
}
BENCHMARK(BM_PostStep_PipeMoving);

void BM_PostStep_PipeResting(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
  RunPostStep(state, v, vxbench::Craft(v), false);
}
BENCHMARK(BM_PostStep_PipeResting);

// One repaint of the six texture areas and the HUD of the focus vessel.
void BM_CockpitFrame(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
  sim->SetFocus(v);
  for (int i = 0; i < 10; ++i) sim->cockpit_host().Frame();  // glyphs cached
  for (auto _ : state) sim->cockpit_host().Frame();
  state.counters["allocs/frame"] = AllocsPer([&] { sim->cockpit_host().Frame(); });
}
BENCHMARK(BM_CockpitFrame)->Unit(benchmark::kMicrosecond);

// n VELTRIX on a 10 m grid, far from docking with each other; the first is the focus.
std::unique_ptr<sim::Simulation> Fleet(int n) {
  auto sim = vxbench::NewSession();
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-" + std::to_string(i + 1));
    v->state.pos = {10.0 * (i % side), 10.0 * (i / side), 0};
  }
  sim->SetFocus(sim->vessels().front().get());
  return sim;
}

void RunSteps(benchmark::State& state, sim::Simulation& sim, int n) {
  for (int i = 0; i < 10; ++i) sim.Step(kDt);  // buffers sized, glyphs cached
  for (auto _ : state) sim.Step(kDt);
  double steps = static_cast<double>(state.iterations());
  state.counters["sim-s/s"] = benchmark::Counter(steps * kDt, benchmark::Counter::kIsRate);
  // Inverted rate of vessel-steps in units of 1e9: nanoseconds per vessel-step.
  state.counters["ns/vessel-step"] =
      benchmark::Counter(steps * n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/step"] = AllocsPer([&] { sim.Step(kDt); });
}

// The headless host: physics, docking and both step callbacks, no cockpit.
void BM_HeadlessStep(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto sim = Fleet(n);
  sim->set_cockpit_frames(false);
  RunSteps(state, *sim, n);
}
// Rates per wall second.
BENCHMARK(BM_HeadlessStep)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One vessel with its cockpit repainted every step.
void BM_StepWithFrames(benchmark::State& state) {
  auto sim = Fleet(1);
  sim->set_cockpit_frames(true);
  RunSteps(state, *sim, 1);
}
BENCHMARK(BM_StepWithFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
