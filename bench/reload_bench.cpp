// A module reloaded in flight: the whole reload (the file copied, checked and loaded, every vessel
// saved, destroyed, made again and given back the host's state) for fleets of 1 to 1,000 vessels, and
// the resident memory a hundred reloads leave behind.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/resident_bytes.h"
#include "sim/files/file_util.h"
#include "sim/session/module_reload.h"
#include "sim/session/simulation.h"
#include "tests/fixtures/session_options.h"

namespace {

// n VELTRIX from Modules/VELTRIX.so as veltrix-sim live loads it (from copies), 10 m apart.
std::unique_ptr<sim::Simulation> FleetFromFile(int n, const std::string& copies) {
  sim::SimulationOptions options = vxtest::TestOptions();
  options.module_copies_dir = copies;
  auto simulation = std::make_unique<sim::Simulation>(options);
  for (int i = 0; i < n; ++i) {
    std::string error;
    sim::Vessel* v = simulation->module_host().CreateVessel("Tanker-" + std::to_string(i + 1), "VELTRIX", nullptr,
                                                            &error);
    if (!v) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    v->mutable_state().pos = {10.0 * i, 0, 0};
  }
  simulation->cockpit_host().Enter(simulation->world().vessels().front().get());
  return simulation;
}

void BM_ModuleReload(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string copies =
      (std::filesystem::temp_directory_path() / ("veltrix-reload-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(copies);
  {
    auto simulation = FleetFromFile(n, copies);
    for (int i = 0; i < 3; ++i) sim::ReloadModule(simulation.get(), "VELTRIX");  // caches warm
    const double before = vxbench::ResidentBytes();
    for (auto _ : state) {
      const sim::ReloadOutcome outcome = sim::ReloadModule(simulation.get(), "VELTRIX");
      if (!outcome.reloaded || outcome.carried != n) state.SkipWithError(outcome.message.c_str());
    }
    state.counters["us/vessel"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (int i = 0; i < 100; ++i) sim::ReloadModule(simulation.get(), "VELTRIX");
    state.counters["KB_after_100"] = (vxbench::ResidentBytes() - before) / 1024;
  }
  std::filesystem::remove_all(copies);
}
BENCHMARK(BM_ModuleReload)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
