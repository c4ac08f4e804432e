// The live page's eye view, one frame: taken on the flight's thread, painted (the whole picture on one
// thread, or one band of rows), and encoded as the live renderer encodes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "sim/live/live_render.h"
#include "sim/live/live_state.h"
#include "sim/pictures/cockpit_frame.h"
#include "sim/pictures/png_writer.h"

namespace {

struct EyeView {
  std::unique_ptr<sim::Simulation> sim = vxbench::NewSession();
  sim::Vessel* vessel = vxbench::CreateVeltrix(*sim, "Tanker-1");
  sim::CockpitFrame frame;
  sim::CockpitCamera camera{sim::Vec3{}, sim::Vec3{0, 0, 1}, sim::CockpitCamera::kDefaultFovY, 1, 1};

  EyeView() {
    sim->cockpit_host().Enter(vessel);
    for (int i = 0; i < 3; ++i) sim->cockpit_host().Frame();
    camera = sim::CockpitCamera::ForCockpit(*vessel, sim->cockpit());
    Take();
  }
  void Take() {
    const sim::CockpitScreens screens{&sim->mfds(), &sim->cockpit_host().hud_surface()};
    frame.Take(*vessel, sim->cockpit(), screens, camera);
  }
  std::size_t bytes() const { return static_cast<std::size_t>(camera.width) * camera.height * 4; }
};

void BM_EyeViewTake(benchmark::State& state) {
  EyeView view;
  for (auto _ : state) view.Take();
}
BENCHMARK(BM_EyeViewTake)->Unit(benchmark::kMicrosecond);

// Args: the band painted of so many bands of rows ({0, 1}: the whole picture; {0, 600}: one row, the
// set-up a band costs).
void BM_EyeViewPaint(benchmark::State& state) {
  EyeView view;
  sim::CockpitPainter painter;
  std::vector<std::uint8_t> pixels(view.bytes());
  const int band = static_cast<int>(state.range(0)), bands = static_cast<int>(state.range(1));
  const int top = view.camera.height * band / bands, bottom = view.camera.height * (band + 1) / bands;
  for (auto _ : state) {
    painter.Paint(view.frame, pixels.data(), top, bottom - top);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_EyeViewPaint)
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({2, 4})
    ->Args({3, 4})
    ->Args({0, 600})
    ->Unit(benchmark::kMillisecond);

void BM_EyeViewEncode(benchmark::State& state) {
  EyeView view;
  sim::CockpitPainter painter;
  std::vector<std::uint8_t> pixels(view.bytes());
  painter.Paint(view.frame, pixels.data());
  std::string png, why;
  for (auto _ : state) {
    sim::EncodePng(pixels.data(), view.camera.width, view.camera.height, sim::PngSettings{sim::PngFilter::kSub, 1},
                   &png, &why);
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EyeViewEncode)->Unit(benchmark::kMillisecond);

// A whole frame as the live page gets it: handed over, painted and encoded in pieces by the
// renderer's threads, joined and published; wall time from the hand-over to the publication.
void BM_EyeViewRendered(benchmark::State& state) {
  EyeView view;
  sim::LivePublished published;
  sim::LiveRenderer renderer(&published);
  sim::LiveFrame frame;
  long commands = 0;
  for (auto _ : state) {
    const long seen = published.frame_seq();
    const sim::CockpitScreens screens{&view.sim->mfds(), &view.sim->cockpit_host().hud_surface()};
    renderer.Filling().Take(*view.vessel, view.sim->cockpit(), screens, view.camera);
    renderer.HandOver(++commands);
    published.Frame(seen, std::chrono::milliseconds(5000), &frame);
  }
  state.counters["bytes"] = static_cast<double>(frame.png.size());
}
BENCHMARK(BM_EyeViewRendered)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
