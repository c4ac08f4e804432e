/*
 * Runs a suite from start to exit status: finds the flights, takes one shard, plans the jobs and
 * flies each as a child process of this same program. PlanJobs makes one job per flight and step
 * length; FlyJobs keeps a limited number of children going, and Collect reads each one's result
 * from its scratch folder into its SuiteJob. When all have ended, CompareSteps sets swept traces
 * against the finest, Verdict derives the status and the outcome is written. The SuiteRun is the
 * shared state throughout, changed from one thread, and the scratch folder must outlive the
 * comparison.
 */
#include "sim/suite/suite_runner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "sim/files/file_util.h"
#include "sim/files/script.h"
#include "sim/flight/stop_signal.h"
#include "sim/io/input_file.h"
#include "sim/judge/expectations.h"
#include "sim/judge/junit_report.h"
#include "sim/suite/child_process.h"
#include "sim/suite/step_compare.h"
#include "sim/suite/suite_finder.h"
#include "sim/suite/suite_outcome.h"

#if defined(_WIN32)
#include <io.h>
#define VX_ISATTY _isatty
#define VX_FILENO _fileno
#else
#include <unistd.h>
#define VX_ISATTY isatty
#define VX_FILENO fileno
#endif

namespace fs = std::filesystem;

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// What a flight said on standard error, kept for its error test case: the end of it, where the reason is.
constexpr std::size_t kErrTail = 64 << 10;
// A flight asked to stop (a timeout, --fail-fast, a signal) is killed when it has not ended after this.
constexpr double kStopGrace = 5;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// For command-line arguments: 17 significant digits bring a double back exactly, so the child
// flies the very step it was planned with. 0.1 is passed as 0.10000000000000001.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// For names and messages, where 0.1 should read as "0.1"; six significant digits, so not for
// values handed to a child.
std::string ShortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The names of a flight's expectations, as the run names them, by line; false when the script does not
// read (the flight then fails when flown, and says why).
bool ExpectationNames(const SuiteFlight& flight, std::vector<std::pair<int, std::string>>* out) {
  out->clear();
  if (flight.script.empty()) return true;
  Script script;
  // On failure the list stays empty, so a caller that ignores the result sees a flight without
  // expectations.
  if (!ReadScriptFile(flight.script, &script, nullptr)) return false;
  // Named as written: the names need no compiled form, and a script that would not compile still lists.
  const int width = ExpectationNameWidth(script.expectations);
  Expectation x;
  x.file = flight.script;
  for (const ScriptExpectation& e : script.expectations) {
    x.script = e;
    out->emplace_back(e.line, ExpectationName(x, width));
  }
  return true;
}

// An unreadable file gives an empty text, not an error, since this only backs up another message.
// A file of 70000 bytes yields "..." and its last 65536.
std::string ReadTail(const std::string& path) {
  std::string text;
  std::string ignored;
  if (!ReadInputFile(path, &text, &ignored)) return "";
  if (text.size() > kErrTail) text = "..." + text.substr(text.size() - kErrTail);
  return text;
}

// The line a flight that could not run said why in: its first that is not an expectation's failure.
std::string Reason(const std::string& err) {
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    // A last line without a newline still counts; start then passes the end and the loop stops.
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(start, end - start);
    start = end + 1;
    const std::string prefix = "veltrix-sim: ";
    // Only lines with the program's own prefix can be the reason; other output on standard error
    // is passed over.
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    line.erase(0, prefix.size());
    if (line.compare(0, 19, "expectation failed:") == 0 || line.compare(0, 8, "warning:") == 0) continue;
    return line;
  }
  return "";
}

// The run's command line for a job.
std::vector<std::string> RunArguments(const SuiteFlight& flight, const SuiteJob& job, const std::string& folder) {
  std::vector<std::string> args = {OwnProgramPath(), "run", flight.scenario};
  if (!flight.script.empty()) args.insert(args.end(), {"--script", flight.script});
  args.insert(args.end(), {"--until", Number(flight.until)});
  if (job.dt > 0) args.insert(args.end(), {"--dt", Number(job.dt)});
  if (!flight.modules.empty()) args.insert(args.end(), {"--modules", flight.modules});
  if (!flight.data.empty()) args.insert(args.end(), {"--data", flight.data});
  if (flight.no_frames) args.emplace_back("--no-frames");
  if (flight.fps > 0) args.insert(args.end(), {"--fps", Number(flight.fps)});
  // The summary on standard output, which goes to a file of the scratch folder: no synced file to make.
  args.insert(args.end(), {"--quiet", "--summary-json", "-"});
  // Only a flight flown at several step lengths needs a trace, which CompareSteps reads later.
  if (job.swept) args.insert(args.end(), {"--trace", folder + "/trace.csv"});
  return args;
}

// A message as the user named the script: the run was given its absolute path.
std::string Shown(const SuiteFlight& flight, std::string message) {
  // An empty script must return here: an empty search text matches at every position, and the loop
  // below would not do its work on it.
  if (flight.script.empty() || flight.script_shown.empty()) return message;
  for (std::size_t at = message.find(flight.script); at != std::string::npos;
       at = message.find(flight.script, at + flight.script_shown.size())) {
    // The search resumes after the inserted text, so a shown name that itself contains the
    // absolute path is not replaced again.
    message.replace(at, flight.script.size(), flight.script_shown);
  }
  return message;
}

// Fills in a finished job from what its run left: its status, summary and standard error.
void Collect(const SuiteOptions& options, const SuiteFlight& flight, const std::string& folder, SuiteJob* job) {
  job->err = ReadTail(folder + "/err.txt");
  // These are the two statuses after which a summary is read: 0, and 3 for failed expectations.
  // With any other status, the reason is sought in standard error instead.
  const bool summary_expected = job->status == 0 || job->status == 3;
  if (summary_expected) {
    std::string text, why;
    if (ReadInputFile(folder + "/out.txt", &text, &why)) {
      try {
        job->summary = nlohmann::ordered_json::parse(text);
      } catch (const nlohmann::json::exception& e) {
        // A parse error is kept in why and leaves the summary null, so it ends in the same error
        // below as a file that could not be read.
        why = std::string("its summary does not read: ") + e.what();
      }
    }
    if (job->summary.is_null()) {
      job->kind = JobKind::kError;
      job->message = "the flight ended with status " + std::to_string(job->status) + " but left no summary (" + why +
                     ")";
      return;
    }
    // The expectations -k did not select are left out of the verdict and the files.
    nlohmann::ordered_json& list = job->summary["expectations"];
    // Filtering matches by script line. The kept list replaces the one in the summary, so the
    // counts here, the JUnit cases and the JSON all see the same selection.
    if (!job->all_lines && list.is_array()) {
      nlohmann::ordered_json kept = nlohmann::ordered_json::array();
      for (auto& item : list) {
        const int line = item.value("line", 0);
        if (std::find(job->lines.begin(), job->lines.end(), line) != job->lines.end()) kept.push_back(std::move(item));
      }
      list = std::move(kept);
    }
    job->expectations = list.is_array() ? list.size() : 0;
    for (auto& item : list) {
      if (item.contains("message") && item["message"].is_string()) {
        item["message"] = Shown(flight, item["message"].get<std::string>());
      }
      if (item.value("passed", false)) continue;
      // The first failure supplies the job's message; later ones only raise the count.
      if (!job->failed++) job->message = item.value("message", std::string());
    }
    job->kind = job->failed ? JobKind::kFailed : JobKind::kPassed;
    // Status 2 is set along with the kind because Verdict tells errors apart by status: this one
    // alone makes the suite exit with 2, not 1.
    if (job->expectations == 0 && options.require_expectations) {
      job->kind = JobKind::kError;
      job->status = 2;
      job->message = "the flight has no expectations (--require-expectations)";
    }
    return;
  }
  job->kind = JobKind::kError;
  // A message already set is kept; otherwise the first usable line of standard error, and failing
  // that the bare status, so an error always has a text.
  if (job->message.empty()) job->message = Shown(flight, Reason(job->err));
  if (job->message.empty()) job->message = "the flight ended with status " + std::to_string(job->status);
}

// A counter line on standard error that is redrawn in place. shown_ is set only once something was
// drawn, so with show false no escape sequence reaches a redirected stream.
class Progress {
 public:
  Progress(std::size_t total, bool show) : total_(total), show_(show) {}
  void Update(std::size_t done, std::size_t failed, std::size_t errors) {
    if (!show_) return;
    // The carriage return overwrites the previous line. As the counts only grow, the new text is
    // never shorter and leaves no remains.
    std::fprintf(stderr, "\r[%zu/%zu] %zu failed, %zu error(s) ", done, total_, failed, errors);
    std::fflush(stderr);
    shown_ = true;
  }
  // A line of its own, the progress line drawn again below it.
  void Say(const std::string& line) {
    if (shown_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  void End() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

 private:
  std::size_t total_;
  bool show_;
  bool shown_ = false;
};

// One child under way. It owns its process and is movable, which lets FlyJobs drop an ended one by
// moving the last entry into its place.
struct Running {
  std::size_t job = 0;
  std::unique_ptr<ChildProcess> process;
  std::string folder;
  Clock::time_point started;
  double timeout = 0;
  bool stopping = false;  // asked to stop
  Clock::time_point stop_asked;
};

// Named by job index, not by flight, so two step lengths of one flight do not share output files.
std::string FolderOf(const std::string& root, std::size_t job) { return root + "/" + std::to_string(job); }

void SayOutcome(const SuiteJob& job, Progress* progress) {
  // With all_lines false, -k picked single expectations, and their absence is no sign that the
  // script has none.
  if (job.kind == JobKind::kPassed && job.expectations == 0 && job.all_lines) {
    progress->Say("veltrix-sim: warning: " + job.name +
                  ": the flight has no expectations, so it only shows that it flies (--require-expectations makes "
                  "this an error)");
  } else if (job.kind == JobKind::kError) {
    progress->Say("ERROR " + job.name + ": " + job.message);
  } else if (job.kind == JobKind::kFailed) {
    for (const auto& item : job.summary["expectations"]) {
      if (!item.value("passed", false))
        progress->Say("FAIL  " + job.name + ": " + item.value("message", std::string()));
    }
  }
}

// The step lengths of a flight flown at several compared with its finest.
void CompareSteps(SuiteRun* run, Progress* progress) {
  for (std::size_t f = 0; f < run->flights.size(); ++f) {
    const SuiteFlight& flight = run->flights[f];
    SuiteJob* finest = nullptr;
    for (SuiteJob& job : run->jobs) {
      if (job.flight == f && job.swept && (!finest || job.dt < finest->dt)) finest = &job;
    }
    if (!finest || finest->trace.empty()) continue;
    for (SuiteJob& job : run->jobs) {
      if (job.flight != f || !job.swept || &job == finest || job.trace.empty()) continue;
      std::string error;
      const StepComparison c = CompareStepLengths(finest->trace, "dt " + ShortNumber(finest->dt), job.trace,
                                                  "dt " + ShortNumber(job.dt), flight.tolerances,
                                                  flight.default_tolerance, &error);
      job.compared = true;
      job.compared_with = finest->dt;
      if (!c.readable) {
        // Unreadable traces and traces with no common time count as failures, since neither shows
        // that the steps agree. An empty text is what marks agreement.
        job.comparison_failure = "the traces could not be compared: " + error;
      } else if (c.shared_rows == 0) {
        job.comparison_failure = "dt " + ShortNumber(job.dt) + " and dt " + ShortNumber(finest->dt) +
                                 " share no step end: no time to compare them at";
      } else {
        job.comparison_failure = c.difference;
      }
      if (!job.comparison_failure.empty()) progress->Say("FAIL  " + job.name + ": " + job.comparison_failure);
    }
  }
}

// Order decides: a stop signal outranks failures, and failures outrank errors. One failed and one
// erred flight give 3; errors alone give 2 if each has status 2, else 1; signal 2 gives 130.
int Verdict(const SuiteRun& run) {
  bool failed = false, error = false, error_one = false;
  for (const SuiteJob& job : run.jobs) {
    if (job.kind == JobKind::kFailed || !job.comparison_failure.empty()) failed = true;
    if (job.kind == JobKind::kError) {
      error = true;
      if (job.status != 2) error_one = true;
    }
  }
  if (run.stopped_by) return 128 + run.stopped_by;
  if (failed) return 3;
  if (error) return error_one ? 1 : 2;
  return 0;
}

// Flies the jobs, `jobs` at a time; false when a signal stopped the suite.
void FlyJobs(const SuiteOptions& options, const std::string& root, SuiteRun* run) {
  const std::size_t total = run->jobs.size();
  const std::size_t slots = static_cast<std::size_t>(options.jobs);
  Progress progress(total, !options.quiet && VX_ISATTY(VX_FILENO(stderr)));
  std::vector<Running> running;
  std::size_t next = 0, done = 0, failed = 0, errors = 0;
  bool stop_starting = false;
  progress.Update(0, 0, 0);
  // Ends only when nothing is running: after stop_starting no more jobs are started, but the
  // children already started are still followed to their end.
  while ((next < total && !stop_starting) || !running.empty()) {
    // Entered once, as stopped_by then stays set. The running flights are asked to stop in the
    // pass over them below.
    if (StopRequested() && !run->stopped_by) {
      StopHandled();
      run->stopped_by = StopRequested();
      stop_starting = true;
    }
    while (!stop_starting && next < total && running.size() < slots) {
      SuiteJob& job = run->jobs[next];
      const SuiteFlight& flight = run->flights[job.flight];
      Running r;
      r.job = next++;
      r.folder = FolderOf(root, r.job);
      // The flight's own timeout wins over the suite's; 0 means it has none.
      r.timeout = flight.timeout > 0 ? flight.timeout : options.timeout;
      std::string error;
      job.started_at = std::chrono::system_clock::now();
      job.started = JunitTimestamp(job.started_at);
      // Elapsed time uses the steady clock, which a change of the system time does not disturb;
      // the system clock above serves the timestamps.
      r.started = Clock::now();
      r.process = std::make_unique<ChildProcess>();
      if (!MakeDirectories(r.folder, &error) ||
          !r.process->Start(RunArguments(flight, job, r.folder), r.folder, r.folder + "/out.txt", r.folder + "/err.txt",
                            &error)) {
        // A job that could not be started never enters running, so it is counted and reported
        // here, and its slot stays free for the next one.
        job.kind = JobKind::kError;
        job.status = 1;
        job.message = error;
        ++done, ++errors;
        SayOutcome(job, &progress);
        progress.Update(done, failed, errors);
        if (options.fail_fast) stop_starting = true;
        continue;
      }
      running.push_back(std::move(r));
    }
    bool any_ended = false;
    const Clock::time_point now = Clock::now();
    for (std::size_t k = 0; k < running.size();) {
      Running& r = running[k];
      SuiteJob& job = run->jobs[r.job];
      const double elapsed = std::chrono::duration<double>(now - r.started).count();
      int status = 0;
      if (!r.process->Ended(&status)) {
        // Asked once, then stopping starts the grace period; asking again on each pass would keep
        // moving stop_asked and the kill would not come.
        if (!r.stopping && (elapsed > r.timeout || run->stopped_by)) {
          r.process->Terminate();
          r.stopping = true;
          r.stop_asked = now;
          // The timeout is tested first, so a flight that is both overdue and caught by a signal
          // is reported as timed out.
          if (elapsed > r.timeout) {
            job.message = "timed out after " + ShortNumber(r.timeout) + " s (--timeout, or the flight file's timeout)";
          } else {
            job.message = std::string("stopped: the suite was stopped by ") + StopSignalName(run->stopped_by);
          }
        } else if (r.stopping && std::chrono::duration<double>(now - r.stop_asked).count() > kStopGrace) {
          r.process->Kill();
        }
        ++k;
        continue;
      }
      any_ended = true;
      // A stopped flight may still end with 0 or 3, which would read as a finished run; it gets 1
      // instead. Other statuses are kept.
      job.status = r.stopping ? (status == 0 || status == 3 ? 1 : status) : status;
      job.wall = elapsed;
      // The summary of a stopped flight is not read, and the message set when it was stopped
      // stands.
      if (r.stopping) {
        job.kind = JobKind::kError;
        job.err = ReadTail(r.folder + "/err.txt");
      } else {
        Collect(options, run->flights[job.flight], r.folder, &job);
      }
      // Set only after a finished run, so a partial trace of a stopped or broken flight does not
      // enter the comparison.
      if (job.swept && (job.kind == JobKind::kPassed || job.kind == JobKind::kFailed))
        job.trace = r.folder + "/trace.csv";
      ++done;
      if (job.kind == JobKind::kFailed) ++failed;
      if (job.kind == JobKind::kError) ++errors;
      SayOutcome(job, &progress);
      progress.Update(done, failed, errors);
      if (options.fail_fast && job.kind != JobKind::kPassed && !stop_starting) {
        stop_starting = true;
        // The ended job is skipped, and so are flights already stopping, which keep their first
        // message, such as a timeout.
        for (Running& other : running) {
          if (&other == &r || other.stopping) continue;
          other.process->Terminate();
          other.stopping = true;
          other.stop_asked = now;
          run->jobs[other.job].message = "not finished: --fail-fast stopped the suite after a failure";
        }
      }
      // The last entry fills the gap and k stays where it is, so that entry is looked at next.
      // From here r no longer refers to the job that ended.
      running[k] = std::move(running.back());
      running.pop_back();
    }
    // Keeps the loop from spinning when nothing changed. Timeouts and the grace period are checked
    // only between these waits.
    if (!any_ended) WaitForAChild();
  }
  // Jobs never started (after --fail-fast or a signal) stay "not run".
  for (SuiteJob& job : run->jobs) {
    if (job.kind == JobKind::kNotRun && job.message.empty()) {
      job.message = run->stopped_by
                        ? std::string("not run: the suite was stopped by ") + StopSignalName(run->stopped_by)
                        : "not run: --fail-fast stopped the suite after a failure";
    }
  }
  CompareSteps(run, &progress);
  progress.End();
}

// The needle must already be in lower case, as only the text is lowered here. An empty needle
// selects everything.
bool Selected(const std::string& needle, const std::string& text) {
  return needle.empty() || Lower(text).find(needle) != std::string::npos;
}

// Builds the jobs: every selected flight at each step length.
bool PlanJobs(const SuiteOptions& options, SuiteRun* run, std::string* error) {
  const std::string needle = Lower(options.select);
  std::vector<SuiteFlight> kept;
  for (SuiteFlight& flight : run->flights) {
    std::vector<std::pair<int, std::string>> names;
    ExpectationNames(flight, &names);
    std::vector<int> lines;
    const bool whole = Selected(needle, flight.name);
    if (!whole) {
      for (const auto& [line, name] : names) {
        // The flight's name is put in front, so a needle may span the end of that name and the
        // start of the expectation's.
        if (Selected(needle, flight.name + " " + name)) lines.push_back(line);
      }
      if (lines.empty()) continue;
    }
    // Steps given in the options replace the flight's own list; the two are not merged.
    const std::vector<double> dts = !options.dts.empty() ? options.dts : flight.dts;
    // Jobs refer to flights by position in kept, which becomes run->flights below. If the first
    // and third of three flights are selected, the third has index 1.
    const std::size_t index = kept.size();
    // At least one pass: without any step length the flight gets a single job with dt 0, flown
    // without --dt. Steps 0.01 and 0.005 give two swept jobs, told apart by a " dt=0.01" or "
    // dt=0.005" suffix.
    for (std::size_t d = 0; d < std::max<std::size_t>(dts.size(), 1); ++d) {
      SuiteJob job;
      job.flight = index;
      job.dt = dts.empty() ? 0 : dts[d];
      job.swept = dts.size() > 1;
      job.name = flight.name + (job.swept ? " dt=" + ShortNumber(job.dt) : "");
      job.all_lines = whole;
      job.lines = lines;
      run->jobs.push_back(std::move(job));
    }
    kept.push_back(std::move(flight));
  }
  run->flights = std::move(kept);
  if (run->jobs.empty()) {
    *error = "-k " + options.select + " selects no flight and no expectation";
    return false;
  }
  return true;
}

void List(const SuiteRun& run) {
  for (const SuiteJob& job : run.jobs) {
    std::printf("%s\n", job.name.c_str());
    const SuiteFlight& flight = run.flights[job.flight];
    std::vector<std::pair<int, std::string>> names;
    if (!ExpectationNames(flight, &names)) {
      std::printf("  (its script does not read: flying it says why)\n");
      continue;
    }
    for (const auto& [line, name] : names) {
      if (job.all_lines || std::find(job.lines.begin(), job.lines.end(), line) != job.lines.end()) {
        std::printf("  %s\n", name.c_str());
      }
    }
  }
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "veltrix-sim: %s\n", message.c_str());
  return status;
}

// The suite's own scratch folder, where each flight runs in a folder of its own (its saves land there).
bool MakeScratch(std::string* root, std::string* error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = fs::current_path(ec);
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / ("veltrix-test-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(attempt));
    // create_directory returns true only to the caller that made the folder. If the name is taken
    // it returns false and the next attempt number is tried, so two suites cannot share a root.
    if (fs::create_directory(dir, ec)) {
      *root = dir.string();
      return true;
    }
  }
  *error = "cannot make a scratch folder in " + base.string() + (ec ? ": " + ec.message() : "");
  return false;
}

}  // namespace

int RunSuite(const SuiteOptions& given) {
  SuiteOptions options = given;
  // hardware_concurrency may return 0 when the count is unknown; at least one slot is needed, or
  // nothing would ever start.
  if (options.jobs <= 0) options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const auto start = Clock::now();
  SuiteRun run;
  run.started = JunitTimestamp(std::chrono::system_clock::now());
  std::string error;
  std::vector<SuiteFlight> found;
  if (!FindFlights(options.paths, &found, &error)) return Fail(2, error);
  Shard shard;
  bool from_environment = false;
  if (!ShardFromEnvironment(&shard, &from_environment, &error)) return Fail(2, error);
  // The command line overrides the environment. shard_given matters for 1/1, whose total alone
  // looks like the default.
  if (options.shard.total > 1 || options.shard_given) shard = options.shard;
  run.flights = TakeShard(found, shard);
  // More shards than flights is no error: with 3 flights, shard 4 of 5 is empty and ends with 0.
  if (run.flights.empty()) {
    if (!options.list)
      std::printf("shard %d/%d holds none of the %zu flight(s)\n", shard.index + 1, shard.total, found.size());
    return 0;
  }
  if (!PlanJobs(options, &run, &error)) return Fail(2, error);
  if (options.list) {
    List(run);
    return 0;
  }
  // Checked before the first flight, so a mistyped folder does not surface only after the whole
  // suite has flown.
  if (!CheckSuiteOutputs(options, &error)) return Fail(2, error);
  std::string root;
  if (!MakeScratch(&root, &error)) return Fail(1, error);
  InstallStopHandlers();
  SetStopPhase(StopPhase::kFlying, ": the suite's flights were stopped");
  HoldChildSignals();
  FlyJobs(options, root, &run);
  run.wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.status = Verdict(run);
  int status = run.status;
  // A failed write makes the exit status 1, whatever the verdict; run.status is left as it was.
  if (!WriteSuiteOutcome(options, run, &error)) status = Fail(1, error);
  PrintSuiteSummary(options, run);
  std::error_code ec;
  // Done last, once the traces have been compared and the outputs read into the jobs. A failure to
  // remove the folder does not change the status.
  fs::remove_all(root, ec);
  return status;
}

}  // namespace sim
