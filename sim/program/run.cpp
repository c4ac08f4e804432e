#include "sim/program/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/program/flight.h"
#include "sim/program/output_checks.h"
#include "sim/program/stop_signal.h"
#include "sim/program/craft.h"
#include "sim/program/step_count.h"

namespace sim {

const char kVersion[] = VX_VERSION;  // the project version, set in CMakeLists.txt

namespace {

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  return status;
}

// The files written, the pipe frames (a few dozen) as one line where the first of them is.
void PrintFiles(const std::vector<std::string>& files, const std::string& pipe_frames_dir) {
  std::string frames_dir = pipe_frames_dir;
  if (!frames_dir.empty() && frames_dir.back() != '/') frames_dir += '/';
  auto is_frame = [&](const std::string& file) {
    return !frames_dir.empty() && file.compare(0, frames_dir.size(), frames_dir) == 0;
  };
  const auto frames = static_cast<std::size_t>(std::count_if(files.begin(), files.end(), is_frame));
  bool said = false;
  for (const std::string& file : files) {
    if (is_frame(file)) {
      if (!said) std::printf("  wrote %zu pipe frame%s in %s\n", frames, frames == 1 ? "" : "s", frames_dir.c_str());
      said = true;
    } else {
      std::printf("  wrote %s\n", file.c_str());
    }
  }
}

// wall: seconds from reading the inputs to the last file written.
void PrintSummary(const RunOptions& options, Flight& flight, double wall) {
  const FlightSummary& s = flight.summary();
  // The events the modules raised; recorded only with --record.
  std::printf("flew %.2f s in %ld steps; %zu %s event(s); propellant used %.3f kg\n", s.time, s.steps, s.events,
              options.record_dir.empty() ? "module" : "recorded", s.propellant_used);
  if (wall > 0) {
    const double speed = s.time / wall;
    std::printf("  wall time %.3f s, %.*fx real time\n", wall, speed < 10 ? 2 : 0, speed);
  } else {
    std::printf("  wall time %.3f s\n", wall);  // below the clock's resolution
  }
  PumpProbe probe;
  for (const auto& vessel : flight.simulation().world().vessels()) {
    PumpReading pump = probe.Read(flight.simulation(), *vessel);
    std::printf("  %s: pump state %d %s, pipe %.4f, propellant %.1f kg%s\n", vessel->name().c_str(), pump.state,
                PumpStateName(pump.state), pump.pos, vessel->PropellantMass(), vessel->docked_to ? ", docked" : "");
  }
  PrintFiles(s.files, options.pipe_frames_dir);
}

}  // namespace

int Run(const RunOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  InstallStopHandlers();
  std::string error;
  long steps = 0;
  if (!CountSteps(options.until, options.dt, &steps, &error)) return Fail(2, error);
  FlightInputs inputs;
  if (!ReadFlightInputs(options, &inputs, &error)) return Fail(2, error);
  if (!CheckOutputs(options, inputs, &error)) return Fail(2, error);
  // A replay flies with the recorded step length, an interrupted one only up to where it stopped.
  const RunOptions flown = FlownOptions(options, inputs);
  if (!CountSteps(flown.until, flown.dt, &steps, &error)) return Fail(2, error);
  if (inputs.replay && inputs.recording.end == RecordingEnd::kInterrupted) {
    // Said even with --quiet: this replay is only the first part of the flight.
    std::fprintf(stderr, "veltrix-sim: %s: the recording was interrupted at %s; replaying it up to there\n",
                 inputs.recording.end_line.c_str(), FormatSeconds(inputs.recording.end_time).c_str());
  }

  Flight flight(flown, std::move(inputs));
  if (!flight.SetUp(&error)) return Fail(2, error);
  if (!flight.Fly(steps, &error)) return Fail(1, error);
  if (int signal_number = flight.stopped_by()) {
    std::fprintf(stderr, "veltrix-sim: stopped by %s at t = %s: the trace and the recording end there, the "
                 "scenario was not saved\n", StopSignalName(signal_number),
                 FormatSeconds(flight.summary().time).c_str());
    return 128 + signal_number;
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!options.quiet) PrintSummary(options, flight, wall.count());
  return 0;
}

}  // namespace sim
