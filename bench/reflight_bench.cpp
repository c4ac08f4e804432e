// The timeline's second flight: the demo's inputs flown again in-process from t = 0 to a time, with and
// without the moment's pictures (the eye view painted and encoded, the side view painted), and the
// resident memory it takes beside the process's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "bench/resident_bytes.h"
#include "sim/files/file_util.h"
#include "sim/flight/flight_inputs.h"
#include "sim/live/reflight.h"
#include "tests/fixtures/session_options.h"

namespace {

struct Demo {
  sim::RunOptions options;
  sim::FlightInputs inputs;
  std::vector<sim::ReloadedModule> modules;
  std::string copies;
};

// The demo's scenario and script (its save left out) as `live` flies them, the module's bytes as read.
Demo MakeDemo() {
  Demo demo;
  const sim::SimulationOptions host = vxtest::TestOptions();
  const std::string here = sim::ProgramDirectory();
  demo.copies =
      (std::filesystem::temp_directory_path() / ("veltrix-reflight-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(demo.copies);
  std::string script, line, error;
  std::FILE* in = std::fopen((here + "/flights/demo.inp").c_str(), "r");
  for (char buffer[512]; in && std::fgets(buffer, sizeof buffer, in);) {
    if (std::string(buffer).find(" save ") == std::string::npos) script += buffer;
  }
  if (in) std::fclose(in);
  const std::string script_path = demo.copies + "/demo.inp";
  std::FILE* out = std::fopen(script_path.c_str(), "w");
  std::fputs(script.c_str(), out);
  std::fclose(out);
  demo.options.scenario = here + "/flights/demo.scn";
  demo.options.script = script_path;
  demo.options.modules_dir = host.modules_dir;
  demo.options.data_dir = host.data_dir;
  demo.options.quiet = true;
  demo.options.live.on = true;
  demo.options.until = std::numeric_limits<double>::infinity();
  if (!sim::ReadFlightInputs(demo.options, &demo.inputs, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  std::ifstream so(host.modules_dir + "/VELTRIX.so", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(so)), std::istreambuf_iterator<char>());
  demo.modules.push_back(sim::ReloadedModule{"VELTRIX", std::make_shared<const std::string>(bytes)});
  return demo;
}

// Flown again to range(0) seconds; with range(1), the moment's pictures too.
void BM_ReflightTo(benchmark::State& state) {
  static Demo demo = MakeDemo();
  const long steps = std::lround(static_cast<double>(state.range(0)) / 0.02);
  const bool pictures = state.range(1) != 0;
  const double before = vxbench::ResidentBytes();
  double peak = before, fly = 0, show = 0;
  int n = 0;
  for (auto _ : state) {
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    auto reflight = sim::Reflight::Start(demo.options, demo.inputs, demo.modules, demo.copies + "/r", &error);
    if (!reflight || !reflight->FlyTo(steps, {}, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (pictures) {
      sim::FlightMoment moment;
      reflight->Show(&moment);
      benchmark::DoNotOptimize(moment.eye_png.size());
    }
    const auto t2 = std::chrono::steady_clock::now();
    peak = std::max(peak, vxbench::ResidentBytes());
    fly += std::chrono::duration<double>(t1 - t0).count();
    show += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  state.counters["fly_ms"] = 1000 * fly / std::max(n, 1);
  state.counters["show_ms"] = 1000 * show / std::max(n, 1);
  state.counters["resident_MB_more"] = (peak - before) / 1048576.0;
}
BENCHMARK(BM_ReflightTo)
    ->Args({24, 1})
    ->Args({1800, 1})
    ->Args({3600, 0})
    ->Args({3600, 1})
    ->Args({86400, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
