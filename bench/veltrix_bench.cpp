// Speed and heap use of the module's step callback and the cockpit repaint; fleets are in fleet_bench.cpp.
// Run: build/native/bin/veltrix_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/bench_session.h"
#include "sim/world/physics.h"

namespace {

const double kDt = 0.02;  // 50 Hz

// The cheapest callback the host can dispatch: the baseline for the module's own.
class EmptyVessel final : public VESSEL2 {
 public:
  explicit EmptyVessel(OBJHANDLE h) : VESSEL2(h, 1) {}
  void clbkPostStep(double, double, double) override {}
};

using vxbench::AllocsPer;

const int kCallbackFleet = 16;

// Calls clbkPostStep the way Simulation::Step does: in turn for each vessel of a fleet, through its
// VESSEL2*; the time is per call. Calling one vessel back to back instead would chain each pipe
// position to the one before it and time the chain rather than the callback. Pipes are sent back to
// stowed on arrival, so a moving one never stops; every variant pays the same check.
void RunPostStep(benchmark::State& state, const std::vector<sim::Vessel*>& fleet, const std::vector<VELTRIX*>& crafts,
                 bool moving) {
  for (VELTRIX* craft : crafts) {
    craft->pump.state = moving ? PUMP_DEPLOY : PUMP_LOCKED;
    craft->pump.pos = 0.0;
  }
  double simt = 0;
  auto step = [&] {
    for (sim::Vessel* v : fleet) v->iface()->clbkPostStep(simt, kDt, 0.0);
    for (VELTRIX* craft : crafts) {
      if (craft->pump.pos >= 1.0) {
        craft->pump.pos = 0.0;
        craft->pump.state = PUMP_DEPLOY;
      }
    }
  };
  for (int i = 0; i < 100; ++i) step();  // warm-up
  for (auto _ : state) step();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fleet.size()));
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * fleet.size() * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/call"] = AllocsPer(step) / static_cast<double>(fleet.size());
}

void BM_PostStep_Empty(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  std::vector<VELTRIX*> crafts;
  crafts.reserve(kCallbackFleet);
  for (int i = 0; i < kCallbackFleet; ++i)
    crafts.push_back(&vxbench::Craft(vxbench::CreateVeltrix(*sim, "T" + std::to_string(i))));
  std::vector<std::unique_ptr<sim::Vessel>> holders;
  std::vector<std::unique_ptr<EmptyVessel>> empties;
  std::vector<sim::Vessel*> fleet;
  for (int i = 0; i < kCallbackFleet; ++i) {
    holders.push_back(std::make_unique<sim::Vessel>("Empty-" + std::to_string(i), "EMPTY"));
    empties.push_back(std::make_unique<EmptyVessel>(holders.back()->handle()));
    holders.back()->set_iface(empties.back().get(), nullptr);
    fleet.push_back(holders.back().get());
  }
  // The same reset check as the others, on crafts that never move.
  RunPostStep(state, fleet, crafts, false);
  for (auto& h : holders) h->set_iface(nullptr, nullptr);
}
BENCHMARK(BM_PostStep_Empty);

void RunCraftFleet(benchmark::State& state, bool moving) {
  auto sim = vxbench::NewSession();
  std::vector<sim::Vessel*> fleet;
  std::vector<VELTRIX*> crafts;
  for (int i = 0; i < kCallbackFleet; ++i) {
    fleet.push_back(vxbench::CreateVeltrix(*sim, "Tanker-" + std::to_string(i + 1)));
    crafts.push_back(&vxbench::Craft(fleet.back()));
  }
  RunPostStep(state, fleet, crafts, moving);
}

void BM_PostStep_PipeMoving(benchmark::State& state) { RunCraftFleet(state, true); }
BENCHMARK(BM_PostStep_PipeMoving);

void BM_PostStep_PipeResting(benchmark::State& state) { RunCraftFleet(state, false); }
BENCHMARK(BM_PostStep_PipeResting);

// One repaint of the six texture areas and the HUD of the focus vessel.
void BM_CockpitFrame(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
  sim->cockpit_host().Enter(v);
  for (int i = 0; i < 10; ++i) sim->cockpit_host().Frame();  // glyphs cached
  for (auto _ : state) sim->cockpit_host().Frame();
  state.counters["allocs/frame"] = AllocsPer([&] { sim->cockpit_host().Frame(); });
}
BENCHMARK(BM_CockpitFrame)->Unit(benchmark::kMicrosecond);

// The floor of a repaint: copying as many bytes as it writes (every area redrawn each frame, restored
// from its background first, and the HUD surface) from one buffer to another.
void BM_RepaintMemcpyFloor(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim->cockpit_host().Enter(vxbench::CreateVeltrix(*sim, "Tanker-1"));
  std::size_t bytes = 0;
  for (const sim::TextureArea& area : sim->cockpit().texture_areas()) {
    if (!(area.redraw & PANEL_REDRAW_ALWAYS)) continue;
    bytes += static_cast<std::size_t>(area.rect.right - area.rect.left) * (area.rect.bottom - area.rect.top) * 4;
  }
  const sim::Surface& hud = sim->cockpit_host().hud_surface();
  bytes += static_cast<std::size_t>(hud.width()) * hud.height() * 4;
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RepaintMemcpyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

namespace {

// The moving craft's floor: the integration of one rotating body alone (thrust summed, its body's mass
// and inertia, the turn and the drift), as the demo flight leaves the craft after its bursts, with none
// of the step around it (callbacks, resting, docking, the flight's observers). bench/end_to_end.sh
// sets the moving craft's ns per step beside it.
void BM_MovingCraftFloor(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
  v->mutable_state().vel = {0.3, -0.1, 0.05};
  v->mutable_state().vrot = {0.01, -0.02, 0.005};
  sim::detail::LoneBodyCache bodies;
  for (auto _ : state) benchmark::DoNotOptimize(sim::detail::AdvanceSingle(*v, kDt, &bodies));
  benchmark::DoNotOptimize(v->state());
  state.counters["ns/step"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovingCraftFloor);

}  // namespace
