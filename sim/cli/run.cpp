#include "sim/cli/run.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <new>

#include "sim/files/file_write.h"
#include "sim/flight/craft.h"
#include "sim/flight/flight.h"
#include "sim/flight/out_of_memory.h"
#include "sim/flight/output_checks.h"
#include "sim/flight/step_count.h"
#include "sim/flight/stop_signal.h"
#include "sim/gdi/font_lookup.h"
#include "sim/io/standard_output.h"
#include "sim/judge/expectations.h"
#include "sim/judge/junit_report.h"
#include "sim/judge/summary_json.h"
#include "sim/report/report_outputs.h"
#include "sim/report/report_page.h"

namespace sim {

namespace {

// What the run has said and written, for the JUnit file a run that cannot fly still leaves.
struct RunState {
  std::chrono::system_clock::time_point started = std::chrono::system_clock::now();
  std::string failure;           // the line said for a run that could not fly
  bool outputs_checked = false;  // CheckOutputs passed: the outcome files' names are safe to write
  bool outcome_failed = false;   // writing them failed: no error case written in their place
  std::vector<InputDigest> digests;
  bool stopped_after_flight = false;  // a signal once the flight had ended: no file more, not even the error case
};

int Fail(RunState* state, int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  state->failure = message;
  return status;
}

// Appends printf-style text: the summary is written to standard output in one piece, so a failed write
// is seen with its reason.
#if defined(__MINGW32__)
__attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Say(std::string* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const std::size_t at = text->size();
    text->resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(&(*text)[at], static_cast<std::size_t>(n) + 1, format, again);
    text->resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

// The files written, the pipe frames (a few dozen) as one line where the first of them is.
void PrintFiles(const std::vector<std::string>& files, const std::string& pipe_frames_dir, std::string* text) {
  std::string frames_dir = pipe_frames_dir;
  if (!frames_dir.empty() && frames_dir.back() != '/') frames_dir += '/';
  auto is_frame = [&](const std::string& file) {
    return !frames_dir.empty() && file.compare(0, frames_dir.size(), frames_dir) == 0;
  };
  const auto frames = static_cast<std::size_t>(std::count_if(files.begin(), files.end(), is_frame));
  bool said = false;
  for (const std::string& file : files) {
    if (is_frame(file)) {
      if (!said) Say(text, "  wrote %zu pipe frame%s in %s\n", frames, frames == 1 ? "" : "s", frames_dir.c_str());
      said = true;
    } else {
      Say(text, "  wrote %s\n", file.c_str());
    }
  }
}

// wall: seconds from reading the inputs to the last file written. The speed is the report's: the
// flight's own wall time.
void SaySummary(const RunOptions& options, Flight& flight, const ExpectationChecker& checker, double wall,
                const std::vector<std::string>& files, std::string* text) {
  const FlightSummary& s = flight.summary();
  // The events the modules raised; recorded only with --record.
  Say(text, "flew %.2f s in %ld steps; %zu %s event(s); propellant used %.3f kg\n", s.time, s.steps, s.events,
      options.record_dir.empty() ? "module" : "recorded", s.propellant_used);
  if (s.flight_wall > 0) {
    Say(text, "  speed %sx real time: the flight's %.3f s of wall time (%s)\n",
        SpeedFigure(s.time, s.flight_wall).c_str(), s.flight_wall, kSpeedCovers);
  } else {
    Say(text, "  speed not measured: the flight took less than the clock's resolution\n");
  }
  Say(text, "  wall time %.3f s in all, from start to the last file written\n", wall);
  // The frames the cockpit was painted in: those the frame rate made, and one before every click and
  // before the pictures.
  Say(text, "  %d cockpit frame(s) painted\n", flight.simulation().cockpit_host().frames());
  PumpProbe probe;
  for (const auto& vessel : flight.simulation().world().vessels()) {
    PumpReading pump = probe.Read(flight.simulation(), *vessel);
    Say(text, "  %s: pump state %d %s, pipe %.4f, propellant %.1f kg%s\n", vessel->name().c_str(), pump.state,
        PumpStateName(pump.state), pump.pos, vessel->PropellantMass(), vessel->docked_to() ? ", docked" : "");
  }
  PrintFiles(files, options.pipe_frames_dir, text);
  if (checker.empty()) return;
  const std::size_t failed = checker.failed();
  Say(text, "  expectations: %zu passed, %zu failed\n", checker.size() - failed, failed);
  for (std::size_t i = 0; i < checker.size(); ++i) {
    const ExpectationResult r = checker.result(i);
    Say(text, "    %s %s\n", r.passed ? "ok  " : "FAIL",
        DescribeResult(checker.expectation(i), r, checker.end_time()).c_str());
  }
}

// Said even with --quiet: they are why the exit status is 3.
void ReportFailedExpectations(const ExpectationChecker& checker) {
  for (std::size_t i = 0; i < checker.size(); ++i) {
    if (checker.passed(i)) continue;
    std::fprintf(stderr, "veltrix-sim: expectation failed: %s\n",
                 DescribeResult(checker.expectation(i), checker.result(i), checker.end_time()).c_str());
  }
}

// The flight's inputs and their digests as the JUnit suite's properties.
JunitSuiteHead SuiteHead(const RunOptions& options, const RunState& state, double wall) {
  JunitSuiteHead head;
  head.name = options.script.empty() ? "veltrix-sim run" : options.script;
  head.timestamp = JunitTimestamp(state.started);
  head.time = wall;
  for (const InputDigest& input : state.digests) {
    head.properties.emplace_back(input.role, input.path);
    head.properties.emplace_back(input.role + " sha256", input.sha256);
  }
  char number[32];
  std::snprintf(number, sizeof number, "%.17g", options.dt);
  head.properties.emplace_back("dt", number);
  std::snprintf(number, sizeof number, "%.17g", options.until);
  head.properties.emplace_back("until", number);
  return head;
}

// The outcome files, after the flight's own: the JUnit file, then the JSON, which lists every file
// written, itself last. Both are made before either takes its place, so memory or a disk that gives out
// leaves neither half-written nor one without the other. wall is the time up to here. A signal before
// them starts neither.
bool WriteOutcomeFiles(const RunOptions& options, const RunState& state, Flight& flight,
                       const ExpectationChecker& checker, double wall, std::vector<std::string>* files,
                       std::string* error) {
  if (StopRequested()) return true;
  const int status = checker.failed() ? 3 : 0;
  OutputFile junit, json;
  if (!options.junit.empty()) {
    if (!junit.Open(options.junit, Destination::kNamed, false, error)) return false;
    OutcomeStream out(&junit);
    const JunitSuiteHead head = SuiteHead(options, state, wall);
    JunitCounts counts;
    counts.tests = checker.size();
    counts.failures = checker.failed();
    if (!out.Add(JunitOpen(counts, wall)) ||
        !WriteFlightSuite(checker, options.script.empty() ? options.scenario : options.script, head, state.started,
                          &out) ||
        !out.Add(JunitClose()) || !out.Flush()) {
      *error = out.error();
      return false;
    }
  }
  std::vector<std::string> written = *files;
  if (!options.junit.empty()) written.push_back(options.junit);
  // "-": the JSON on standard output (as `test` reads each flight's), after the JUnit file is in place.
  const bool to_stdout = options.summary_json == "-";
  if (!options.summary_json.empty()) {
    if (!to_stdout) written.push_back(options.summary_json);
    if (!to_stdout && !json.Open(options.summary_json, Destination::kNamed, false, error)) return false;
    if (to_stdout && junit.is_open() && !junit.Commit(error)) return false;
    OutcomeStream out(to_stdout ? nullptr : &json);
    SummaryContext context;
    context.options = &options;
    context.inputs = &state.digests;
    context.files = &written;
    context.wall = wall;
    context.started = JunitTimestamp(state.started);
    context.status = status;
    if (!WriteSummaryJson(context, flight, checker, &out) || !out.Flush()) {
      *error = out.error();
      return false;
    }
  }
  if (junit.is_open() && !junit.Commit(error)) return false;
  OutputWritten(FlightOutput::kJunit);
  if (json.is_open() && !json.Commit(error)) return false;
  OutputWritten(FlightOutput::kSummaryJson);
  *files = std::move(written);
  return true;
}

// A signal that came once the flight had ended: what was written is whole, the rest was not started.
int StoppedAfterFlight(RunState* state, int signal_number, const Flight& flight) {
  StopHandled();
  state->stopped_after_flight = true;
  const std::string missing = OutputsNotWritten();
  return Fail(state, 128 + signal_number,
              std::string("stopped by ") + StopSignalName(signal_number) +
                  " after the flight (t = " + FormatSeconds(flight.summary().time) + "): " +
                  (missing.empty() ? "every output was written"
                                   : "not written: " + missing + "; the others are whole"));
}

// Text in a face with no font file is painted blank: said before the flight, and an error when the
// run was asked for pictures, which would show it.
bool CheckFonts(const RunOptions& options, Simulation* simulation, std::string* error) {
  const std::vector<std::string> missing = FacesNotFound();
  if (missing.empty()) return true;
  std::string faces;
  for (const std::string& face : missing) faces += (faces.empty() ? "" : ", ") + face;
  const std::string what = "no font file found for " + faces + ": text in them is painted blank";
  if (options.png_dir.empty() && options.report_dir.empty() && options.pipe_frames_dir.empty()) {
    simulation->warnings().Warn(what);
    return true;
  }
  *error = what + ", in the pictures asked for too (fontconfig finds no fonts: install fonts-liberation2)";
  return false;
}

int RunFlight(const RunOptions& options, RunState* state) {
  const auto start = std::chrono::steady_clock::now();
  InstallStopHandlers();
  std::string error;
  long steps = 0;
  if (!CountSteps(options.until, options.dt, &steps, &error)) return Fail(state, 2, error);
  FlightInputs inputs;
  if (!ReadFlightInputs(options, &inputs, &error)) return Fail(state, 2, error);
  ExpectationList expectations;
  if (!CompileExpectations(&inputs.script, &expectations, &error)) return Fail(state, 2, error);
  if (!CheckOutputs(options, inputs, &error)) return Fail(state, 2, error);
  state->outputs_checked = true;
  if ((!options.summary_json.empty() || !options.junit.empty()) && !DigestInputs(options, &state->digests, &error)) {
    return Fail(state, 2, error);
  }
  // A replay flies with the recorded step length, an interrupted one only up to where it stopped.
  const RunOptions flown = FlownOptions(options, inputs);
  if (!CountSteps(flown.until, flown.dt, &steps, &error)) return Fail(state, 2, error);
  if (inputs.replay && inputs.recording.end == RecordingEnd::kInterrupted) {
    // Said even with --quiet: this replay is only the first part of the flight.
    std::fprintf(stderr, "veltrix-sim: %s: the recording was interrupted at %s; replaying it up to there\n",
                 inputs.recording.end_line.c_str(), FormatSeconds(inputs.recording.end_time).c_str());
  }

  Flight flight(flown, std::move(inputs));
  ExpectationChecker checker(std::move(expectations));
  if (!checker.empty()) flight.AddObserver(&checker, ObserverPlace::kJudge);
  ReportOutputs report(&flight);
  report.SetExpectations(&checker);
  if (!flight.SetUp(&error, Flight::ScenarioLines::kReleased)) return Fail(state, 2, error);
  std::vector<std::string> vessels;
  for (const auto& vessel : flight.simulation().world().vessels()) vessels.push_back(vessel->name());
  if (!CheckOutputsSpareLoadedFiles(flown, flight.inputs(), flight.simulation().FilesLoaded(), vessels, &error)) {
    return Fail(state, 2, error);
  }
  if (!CheckFonts(flown, &flight.simulation(), &error)) return Fail(state, 1, error);
  if (!flight.Fly(steps, &error)) return Fail(state, 1, error);
  if (flight.stopped_after_flight()) return StoppedAfterFlight(state, flight.stopped_by(), flight);
  if (int signal_number = flight.stopped_by()) {
    StopHandled();
    return Fail(state, 128 + signal_number,
                std::string("stopped by ") + StopSignalName(signal_number) +
                    " at t = " + FormatSeconds(flight.summary().time) +
                    ": the trace and the recording end there, the scenario was not saved");
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  std::vector<std::string> files = flight.summary().files;
  if (!WriteOutcomeFiles(flown, *state, flight, checker, wall.count(), &files, &error)) {
    // The outcome files themselves could not be written: the earlier ones stay as they were.
    state->outcome_failed = true;
    return Fail(state, 1, error);
  }
  if (int signal_number = StopRequested()) return StoppedAfterFlight(state, signal_number, flight);
  // Standard output carries the JSON itself with --summary-json -.
  if (!options.quiet && options.summary_json != "-") {
    std::string summary;
    SaySummary(options, flight, checker, wall.count(), files, &summary);
    WriteStandardOutput(summary);
  }
  ReportFailedExpectations(checker);
  return checker.failed() ? 3 : 0;
}

// A JUnit file may be named only where the checks before the flight would allow it: never onto an input
// or another output. Before those checks ran, only a name no other file of the run has.
bool JunitNameIsSafe(const RunOptions& options, const RunState& state) {
  if (options.junit.empty() || state.outcome_failed) return false;
  if (state.outputs_checked) return true;
  std::string why;
  const std::filesystem::path target = WriteTarget(options.junit, &why);
  if (target.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) return false;
  for (const std::string* other :
       {&options.scenario, &options.script, &options.save, &options.trace, &options.summary_json}) {
    if (other->empty()) continue;
    const std::filesystem::path theirs = WriteTarget(*other, &why);
    if (theirs.empty() || theirs == target) return false;
  }
  if (!options.playback_dir.empty() || !options.record_dir.empty()) {
    for (const std::string& dir : {options.playback_dir, options.record_dir}) {
      if (dir.empty()) continue;
      const std::filesystem::path folder = WriteTarget(dir, &why);
      if (folder.empty() || target.parent_path() == folder) return false;
    }
  }
  return true;
}

// A flight that could not run is one test case with an error element, so a CI page shows it failed
// instead of missing it.
void WriteErrorJunit(const RunOptions& options, const RunState& state, int status) {
  if (!JunitNameIsSafe(options, state)) return;
  JunitSuiteHead head = SuiteHead(options, state, 0);
  head.counts.tests = head.counts.errors = 1;
  JunitCase c;
  c.classname = options.script.empty() ? options.scenario : options.script;
  c.name = "flight";
  c.timestamp = head.timestamp;
  c.result = CaseResult::kError;
  c.message = state.failure.empty() ? "the flight ended with status " + std::to_string(status) : state.failure;
  c.text = c.message + " (exit status " + std::to_string(status) + ")";
  std::string error;
  const std::string xml = JunitOpen(head.counts, 0) + JunitSuiteOpen(head) + JunitCaseXml(c) + JunitSuiteClose() +
                          JunitClose();
  if (!WriteFileAtomically(options.junit, xml, &error)) {
    std::fprintf(stderr, "veltrix-sim: %s\n", error.c_str());
  }
}

}  // namespace

int Run(const RunOptions& options) {
  RunState state;
  int status = 1;
  // Memory the system refuses ends the run like any other failure, with one line, never an abort; caught
  // here rather than in RunCommandLine so the error case is still written.
  try {
    status = RunFlight(options, &state);
  } catch (const std::bad_alloc&) {
    status = Fail(&state, 1, kOutOfMemory);
  }
  if (status != 0 && status != 3 && !state.stopped_after_flight) {
    try {
      WriteErrorJunit(options, state, status);
    } catch (const std::bad_alloc&) {
    }
  }
  return status;
}

}  // namespace sim
