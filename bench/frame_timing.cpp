// Times the cockpit repaint where Google Benchmark is not available (Windows, real GDI under Wine).
// Run: build/windows/wine-run.sh build/windows/bin/veltrix_frame_timing.exe [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_session.h"

int main(int argc, char** argv) {
  long frames = argc > 1 ? std::atol(argv[1]) : 20000;
  if (frames <= 0) frames = 20000;
  auto sim = vxbench::NewSession();
  sim->cockpit_host().Enter(vxbench::CreateVeltrix(*sim, "Tanker-1"));
  for (int i = 0; i < 100; ++i) sim->cockpit_host().Frame();  // fonts and caches warm
  // Best of five runs: the least disturbed by the rest of the machine.
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) sim->cockpit_host().Frame();
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    double per = took.count() / static_cast<double>(frames);
    std::printf("run %d: %.3f us/frame\n", run + 1, per);
    if (run == 0 || per < best) best = per;
  }
  std::printf("CockpitHost::Frame: %.3f us/frame (best of 5 x %ld frames)\n", best, frames);
  return 0;
}
