#include "sim/live/live.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>

#include "sim/flight/flight.h"
#include "sim/flight/out_of_memory.h"
#include "sim/flight/output_checks.h"
#include "sim/flight/stop_signal.h"
#include "sim/judge/expectations.h"
#include "sim/live/live_flight.h"
#include "sim/live/live_segments.h"
#include "sim/live/live_server.h"
#include "sim/live/live_site.h"
#include "sim/report/report_outputs.h"

namespace sim {
namespace {

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  return status;
}

// What a reset ended is kept under numbered names, said on the console and on the page.
void KeepEndedSegment(const RunOptions& flown, const Flight& flight, LiveControl* control) {
  std::vector<std::string> kept;
  std::string error;
  const bool moved = KeepSegment(flown, ++control->segments, &kept, &error);
  std::string where;
  for (const std::string& name : kept) where += (where.empty() ? "" : ", ") + name;
  // Flying on from a moment ends the flight as a reset does; the status says from where.
  const std::string how = control->fly_on ? control->status +
                                                " (the flight was at t = " + FormatSeconds(flight.summary().time) + ")"
                                          : "reset at t = " + FormatSeconds(flight.summary().time);
  std::string said = how + ": segment " + std::to_string(control->segments) +
                     (where.empty() ? " wrote no trace or recording" : " kept in " + where);
  if (!moved) said += "; " + error;
  std::fprintf(stderr, "veltrix-sim: %s\n", said.c_str());
  control->status = said;
}

std::string Bracketed(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// The Host headers a browser may send for the address served: on loopback the loopback names; beyond
// it, --listen's own and the names the machine answers to (a browser that reached it by one of them).
std::vector<std::string> ServedHosts(const std::string& address, int port) {
  std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]"};
  if (!LiveServer::IsLoopback(address)) {
    for (std::string& name : LiveServer::MachineNames()) names.push_back(std::move(name));
  }
  if (address != "0.0.0.0" && address != "::") names.push_back(Bracketed(address));
  const std::string p = ":" + std::to_string(port);
  for (std::string& name : names) name += p;
  return names;
}

// A live flight's expectations, said when its flight ends (stopped, or reset from the page) as run says
// them: each with its result on standard output, the failed ones on standard error too.
void ReportExpectations(const ExpectationChecker& checker) {
  if (checker.empty()) return;
  std::string said;
  const std::size_t failed = checker.failed();
  said += "  expectations: " + std::to_string(checker.size() - failed) + " passed, " + std::to_string(failed) +
          " failed\n";
  for (std::size_t i = 0; i < checker.size(); ++i) {
    const ExpectationResult r = checker.result(i);
    const std::string line = DescribeResult(checker.expectation(i), r, checker.end_time());
    said += std::string("    ") + (r.passed ? "ok   " : "FAIL ") + line + "\n";
    if (!r.passed) std::fprintf(stderr, "veltrix-sim: expectation failed: %s\n", line.c_str());
  }
  std::fputs(said.c_str(), stdout);
  std::fflush(stdout);
}

// The folder the session loads module files from copies in, so that a build can replace a module file
// while it flies and a reload take the new one; removed with everything in it when the command ends.
class ModuleCopies {
 public:
  ModuleCopies() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    // A name no one can guess ahead, made anew: never a folder someone else has planted.
    for (int n = 0; n < 10 && path_.empty(); ++n) {
      const std::filesystem::path dir = temp / ("veltrix-sim-modules-" + MakeLiveToken().substr(0, 16));
      if (std::filesystem::create_directory(dir, ec)) path_ = dir.string();
    }
  }
  ~ModuleCopies() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ModuleCopies(const ModuleCopies&) = delete;
  ModuleCopies& operator=(const ModuleCopies&) = delete;
  // Empty when no folder could be made: the files are then loaded themselves, and a reload is refused.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int LiveFlight(const RunOptions& options) {
  InstallStopHandlers();
  std::string error;
  FlightInputs inputs;
  if (!ReadFlightInputs(options, &inputs, &error)) return Fail(2, error);
  ExpectationList expectations;
  if (!CompileExpectations(inputs.script, &expectations, &error)) return Fail(2, error);
  if (!CheckOutputs(options, inputs, &error)) return Fail(2, error);
  RunOptions flown = options;
  flown.until = std::numeric_limits<double>::infinity();  // flown until stopped
  const ModuleCopies copies;
  flown.module_copies_dir = copies.path();

  const LiveOptions& live = options.live;
  LiveCommandQueue queue;
  LivePublished published;
  LiveSite site(MakeLiveToken(), &queue, &published);
  LiveServer server(&site);
  if (!server.Start(live.listen, live.port, &error)) return Fail(2, error);
  site.SetHosts(ServedHosts(live.listen, server.port()));
  const bool beyond_loopback = !LiveServer::IsLoopback(live.listen);
  std::string host = Bracketed(live.listen);
  if (beyond_loopback) {
    // Anyone on the network may connect: the page is served only with the token, which this line
    // alone shows (to whoever started the program), as a notebook server does.
    site.RequireToken("veltrix_token_" + std::to_string(server.port()));
    if (live.listen == "0.0.0.0" || live.listen == "::") {
      const std::vector<std::string> names = LiveServer::MachineNames();
      if (!names.empty()) host = names.front();
    }
  }
  std::printf("veltrix-sim: serving the cockpit of %s on http://%s:%d/ (Ctrl+C stops)\n", inputs.scenario.path.c_str(),
              host.c_str(), server.port());
  if (beyond_loopback) {
    std::printf("veltrix-sim: served beyond loopback, the page opens only with its token: http://%s:%d/?token=%s\n",
                host.c_str(), server.port(), site.token().c_str());
  }
  std::fflush(stdout);

  LiveControl control;
  control.queue = &queue;
  control.published = &published;
  control.out_dir = live.out_dir;
  control.warp = live.warp;
  for (bool first = true;; first = false) {
    Flight flight(flown, inputs);  // a copy: a reset flies the same inputs again
    if (control.fly_on) {
      // Flying on from a moment: the modules the flight began with, whatever their files hold now.
      ModuleSet& modules = flight.simulation().module_host().modules();
      for (const ReloadedModule& module : control.fly_on->modules) {
        std::unique_ptr<Module> opened = module.image ? modules.Open(module.name, &error, module.image.get()) : nullptr;
        if (opened) modules.Stage(std::move(opened));
      }
    }
    if (!flight.SetUp(&error)) return Fail(2, error);
    if (first) {
      std::vector<std::string> vessels;
      for (const auto& vessel : flight.simulation().world().vessels()) vessels.push_back(vessel->name());
      if (!CheckOutputsSpareLoadedFiles(flown, flight.inputs(), flight.simulation().FilesLoaded(), vessels, &error)) {
        return Fail(2, error);
      }
    }
    ExpectationChecker checker(expectations);
    if (!checker.empty()) flight.AddObserver(&checker, ObserverPlace::kJudge);
    ReportOutputs report(&flight);
    LiveDriver driver(&flight, &control);
    checker.KeepDecided();
    driver.WatchExpectations(&checker);
    if (!flight.Fly(LONG_MAX, &error)) return Fail(1, error);
    ReportExpectations(checker);
    if (driver.EndRequested()) {
      KeepEndedSegment(flown, flight, &control);
      continue;
    }
    server.Stop();
    StopHandled();
    const int signal_number = flight.stopped_by();
    std::fprintf(stderr, "veltrix-sim: stopped by %s at t = %s: the trace and the recording end there\n",
                 StopSignalName(signal_number), FormatSeconds(flight.summary().time).c_str());
    return 128 + signal_number;
  }
}

}  // namespace

int Live(const RunOptions& options) {
  // Memory the system refuses ends it like any other failure, with one line, never an abort.
  try {
    return LiveFlight(options);
  } catch (const std::bad_alloc&) {
    return Fail(1, kOutOfMemory);
  }
}

}  // namespace sim
