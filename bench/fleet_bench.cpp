// Fleets on the headless host: the step of idle and firing fleets from 1 to 100,000 vessels, their
// floors (passes over the same fleet touching what the step must touch and doing nothing else), a
// whole one-step run with its teardown, and a crowd of vessels at one point.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_session.h"
#include "sim/world/thruster_groups.h"

namespace {

using vxbench::AllocsPer;

const double kDt = 0.02;  // 50 Hz

// n VELTRIX on a 10 m grid, far from docking with each other; the first is the focus.
std::unique_ptr<sim::Simulation> Fleet(int n) {
  auto sim = vxbench::NewSession();
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-" + std::to_string(i + 1));
    const int row = i / side, column = i % side;
    v->mutable_state().pos = {10.0 * column, 10.0 * row, 0};
  }
  sim->cockpit_host().Enter(sim->world().vessels().front().get());
  return sim;
}

void ReportPerVesselStep(benchmark::State& state, int n) {
  double steps = static_cast<double>(state.iterations());
  state.counters["sim-s/s"] = benchmark::Counter(steps * kDt, benchmark::Counter::kIsRate);
  // Inverted rate of vessel-steps in units of 1e9: nanoseconds per vessel-step.
  state.counters["ns/vessel-step"] = benchmark::Counter(steps * n * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunSteps(benchmark::State& state, sim::Simulation& sim, int n) {
  for (int i = 0; i < 10; ++i) sim.Step(kDt);  // buffers sized, glyphs cached
  for (auto _ : state) sim.Step(kDt);
  ReportPerVesselStep(state, n);
  state.counters["allocs/step"] = AllocsPer([&] { sim.Step(kDt); }, n > 10000 ? 10 : vxbench::kCountedRuns);
}

// The headless host: physics, docking and both step callbacks, no cockpit; every thruster idle.
void BM_HeadlessStep(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto sim = Fleet(n);
  RunSteps(state, *sim, n);
}
// Rates per wall second.
BENCHMARK(BM_HeadlessStep)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
// 100,000 vessels take seconds to make: a fixed number of steps, the fleet made once.
const int kBigFleet = 100000;
const int kBigFleetSteps = 30;
BENCHMARK(BM_HeadlessStep)->Arg(kBigFleet)->Iterations(kBigFleetSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);

const int kSwing = 50;  // steps each way

// Every vessel fires a rotation group, so every step burns propellant and turns every vessel: pitch up
// for kSwing steps, then down as long, at a level that keeps the tanks from running dry over a run.
// threads: the pass shared among that many at any size (1: never); 0 as the program has it.
void FiringSteps(benchmark::State& state, int n, unsigned threads) {
  auto sim = Fleet(n);
  if (threads > 0) sim->world().physics().SetPassThreads(threads, 0);
  long step = 0;
  auto fly = [&] {
    if (step % kSwing == 0) {
      bool up = (step / kSwing) % 2 == 0;
      for (const auto& v : sim->world().vessels()) {
        sim::SetGroupLevel(*v, up ? THGROUP_ATT_PITCHDOWN : THGROUP_ATT_PITCHUP, 0.0);
        sim::SetGroupLevel(*v, up ? THGROUP_ATT_PITCHUP : THGROUP_ATT_PITCHDOWN, 0.05);
      }
    }
    sim->Step(kDt);
    ++step;
  };
  for (int i = 0; i < 10; ++i) fly();
  for (auto _ : state) fly();
  ReportPerVesselStep(state, n);
  state.counters["allocs/step"] = AllocsPer(fly, n > 10000 ? 10 : vxbench::kCountedRuns);
}
void BM_FiringStep(benchmark::State& state) { FiringSteps(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_FiringStep)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiringStep)->Arg(kBigFleet)->Iterations(kBigFleetSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);
// The same with the pass shared among 1, 2, 4 or 8 threads.
void BM_FiringStepShared(benchmark::State& state) {
  FiringSteps(state, static_cast<int>(state.range(0)), static_cast<unsigned>(state.range(1)));
}
BENCHMARK(BM_FiringStepShared)
    ->ArgsProduct({{1000, 4000, 8000, 10000}, {1, 2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiringStepShared)
    ->ArgsProduct({{kBigFleet}, {1, 2, 4, 8}})
    ->Iterations(kBigFleetSteps)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The floor of a firing fleet's step: the bytes it must touch, with none of its arithmetic. The fleet
// fires as BM_FiringStep's does; each vessel gets the two callbacks the host owes its module object, and
// one pass reads what the step reads of it (pose, motion, definition, tank, each lit thruster with its
// definition, port) and writes its motion back, as the step does.
void BM_FleetLoopFloor(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto sim = Fleet(n);
  for (const auto& v : sim->world().vessels()) sim::SetGroupLevel(*v, THGROUP_ATT_PITCHUP, 0.05);
  const sim::Fleet& fleet = sim->world().fleet();
  for (auto _ : state) {
    for (std::size_t i = 0; i < fleet.size(); ++i) fleet.object(i)->clbkPreStep(0.0, kDt, 0.0);
    double sum = 0;
    for (const auto& v : sim->world().vessels()) {
      const sim::Kinematics& k = v->state();
      sum += k.pos.x + k.vel.y + k.rot.r2.z + k.vrot.z + v->def().empty_mass + v->def().pmi.x + v->PropellantMass() +
             v->def().dock.pos.z + (v->docked_to() ? 1.0 : 0.0);
      for (std::uint64_t bits = v->lit().first; bits != 0; bits &= bits - 1) {
        const sim::Thruster& t = *v->thrusters[static_cast<std::size_t>(__builtin_ctzll(bits))];
        sum += t.level + t.def->max_thrust + t.def->dir.x + (t.resource ? 1.0 : 0.0);
      }
      v->step_state().motion.vrot.z = k.vrot.z;  // written back, as the step writes every moving vessel
    }
    benchmark::DoNotOptimize(sum);
    for (std::size_t i = 0; i < fleet.size(); ++i) fleet.object(i)->clbkPostStep(0.0, kDt, 0.0);
  }
  ReportPerVesselStep(state, n);
}
BENCHMARK(BM_FleetLoopFloor)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FleetLoopFloor)->Arg(kBigFleet)->Iterations(300)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor of an idle fleet's step: what it cannot do without. The host owes each module object the
// step callbacks its class overrides: for VELTRIX, clbkPostStep alone (which reads its pump state and
// returns), in a pass over the fleet's object array; the default clbkPreStep is the host's own, and the
// resting vessels are not in the step's range at all. The objects are the module's own allocations.
void BM_IdleStepFloor(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto sim = Fleet(n);
  const sim::Fleet& fleet = sim->world().fleet();
  for (auto _ : state) {
    for (std::size_t i = 0; i < fleet.size(); ++i) fleet.object(i)->clbkPostStep(0.0, kDt, 0.0);
  }
  ReportPerVesselStep(state, n);
}
BENCHMARK(BM_IdleStepFloor)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleStepFloor)->Arg(kBigFleet)->Iterations(300)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A whole run as the program makes one: n vessels created, one step, the session torn down.
void BM_OneStepRun(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  double teardown_s = 0;
  for (auto _ : state) {
    auto sim = Fleet(n);
    sim->Step(kDt);
    auto start = std::chrono::steady_clock::now();
    sim.reset();
    teardown_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["teardown-ms"] = 1e3 * teardown_s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneStepRun)->Arg(10000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// n vessels at one point, all alike: their ports coincide but face the same way, so none docks. 50 steps.
void BM_CrowdAtOnePoint(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto sim = vxbench::NewSession();
  for (int i = 0; i < n; ++i) vxbench::CreateVeltrix(*sim, "Tanker-" + std::to_string(i + 1));
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) sim->Step(kDt);
  }
}
BENCHMARK(BM_CrowdAtOnePoint)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
