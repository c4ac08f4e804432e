// PNG encoding of the pictures a run writes, compared side by side: each row filter and the usual
// heuristic, zlib levels, and libdeflate (Debian's libdeflate-dev, measured here only) on the same
// filtered rows. Counters give the file's size, so time and size can be traded on one table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <libdeflate.h>

#include "bench/bench_session.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/picture_jobs.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/side_view.h"

namespace {

enum Picture { kPipeFrame, kCockpit };

// A pipe frame (the side view, 800x400, what --pipe-frames writes 30 of) or the cockpit view.
const sim::Surface& PictureOf(int which) {
  static std::unique_ptr<sim::Simulation> sim;
  static std::unique_ptr<sim::Surface> pictures[2];
  if (!sim) {
    sim = vxbench::NewSession();
    sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-1");
    sim->cockpit_host().Enter(v);
    sim->cockpit_host().Frame();
    pictures[kPipeFrame] = sim::RenderSideView(*v, 800, 400);
    const sim::CockpitScreens screens{&sim->mfds(), &sim->cockpit_host().hud_surface()};
    pictures[kCockpit] = sim::RenderCockpitView(*v, sim->cockpit(), screens);
  }
  return *pictures[which];
}

const char* kFilterNames[] = {"none", "sub", "up", "average", "paeth", "minsum"};

// args: picture, filter, zlib level
void BM_PngZlib(benchmark::State& state) {
  const sim::Surface& picture = PictureOf(static_cast<int>(state.range(0)));
  const sim::PngSettings settings{static_cast<sim::PngFilter>(state.range(1)), static_cast<int>(state.range(2))};
  std::string png, error;
  for (auto _ : state) {
    if (!sim::EncodePng(picture, settings, &png, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
  state.SetLabel(std::string(state.range(0) == kPipeFrame ? "pipe frame " : "cockpit ") + kFilterNames[state.range(1)] +
                 " zlib " + std::to_string(state.range(2)));
}
BENCHMARK(BM_PngZlib)
    ->ArgsProduct({{kPipeFrame, kCockpit}, {0, 1, 2, 4, 5}, {1, 3, 6, 8}})
    ->Unit(benchmark::kMillisecond);

// The same filtered rows compressed by libdeflate instead of zlib (the chunks cost next to nothing).
// args: picture, filter, libdeflate level
void BM_PngLibdeflate(benchmark::State& state) {
  const sim::Surface& picture = PictureOf(static_cast<int>(state.range(0)));
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(static_cast<int>(state.range(2)));
  std::string out;
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string rows = sim::FilterPngRows(picture, static_cast<sim::PngFilter>(state.range(1)));
    out.resize(libdeflate_zlib_compress_bound(compressor, rows.size()));
    size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(compressor);
  state.counters["bytes"] = static_cast<double>(size + 57);  // signature, IHDR, IDAT and IEND around it
  state.SetLabel(std::string(state.range(0) == kPipeFrame ? "pipe frame " : "cockpit ") + kFilterNames[state.range(1)] +
                 " libdeflate " + std::to_string(state.range(2)));
}
BENCHMARK(BM_PngLibdeflate)->ArgsProduct({{kPipeFrame, kCockpit}, {2, 5}, {1, 3, 6}})->Unit(benchmark::kMillisecond);

// 30 pipe frames encoded through the pool (not written: the file system is not what is measured), with
// 1 thread (in the caller) and with one a core. arg: threads (0: one a core).
void BM_PngThirtyFrames(benchmark::State& state) {
  const sim::Surface& picture = PictureOf(kPipeFrame);
  for (auto _ : state) {
    sim::PictureJobs jobs(static_cast<unsigned>(state.range(0)));
    for (int i = 0; i < 30; ++i) {
      jobs.Submit([&picture](std::string* error) {
        std::string png;
        return sim::EncodePng(picture, sim::kPngSettings, &png, error);
      });
    }
    std::string error;
    if (!jobs.Wait(&error)) state.SkipWithError(error.c_str());
  }
  state.counters["threads"] = sim::PictureJobs(static_cast<unsigned>(state.range(0))).threads();
}
BENCHMARK(BM_PngThirtyFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
