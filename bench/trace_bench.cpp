// The trace's cost per vessel-row and its heap use: the pump read through the vessel's own save, the
// row built and written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/alloc_count.h"
#include "bench/bench_session.h"
#include "sim/flight/snapshot_rows.h"
#include "sim/flight/trace_writer.h"
#include "sim/world/thruster_groups.h"

namespace {

const double kDt = 0.02;
const int kFleet = 16;

// Written to the null device, so the figure is the row's cost and not the disk's. Half the fleet has its
// pipe moving and a thruster group firing, so its rows carry full-length numbers and its save a PIPE
// item; the other half rests, as most vessels of a fleet do.
void BM_TraceRow(benchmark::State& state) {
  auto sim = vxbench::NewSession();
  for (int i = 0; i < kFleet; ++i) {
    sim::Vessel* v = vxbench::CreateVeltrix(*sim, "Tanker-" + std::to_string(i + 1));
    v->mutable_state().pos = {10.0 * i, 0, 0};
    if (i % 2) continue;
    vxbench::Craft(v).pump.state = PUMP_DEPLOY;
    sim::SetGroupLevel(*v, THGROUP_ATT_PITCHUP, 0.3);
  }
  for (int i = 0; i < 10; ++i) sim->Step(kDt);
  sim::TraceWriter trace;
  std::string error;
  if (!trace.Open("/dev/null", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // What the flight does for the trace after a step: the snapshot's rows built, then written.
  sim::SnapshotRows rows(sim.get());
  auto write_rows = [&] {
    rows.Expire();
    const sim::StepSnapshot snapshot(sim->world().time(), 1, sim->world().vessels(), nullptr, &rows);
    trace.AfterStep(snapshot, &error);
  };
  for (int i = 0; i < 10; ++i) write_rows();  // buffers grown to the longest row
  for (auto _ : state) write_rows();
  state.counters["ns/vessel-row"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFleet * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/row"] = vxbench::AllocsPer(write_rows) / kFleet;
  trace.Finish(true, &error);
}
BENCHMARK(BM_TraceRow);

}  // namespace
