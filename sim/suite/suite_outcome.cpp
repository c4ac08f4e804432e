/*
 * Turns a finished SuiteRun into what the user keeps: a JUnit XML file, a JSON file and a closing
 * line on standard output. Cases maps a job to its test cases, CountsOf tallies them and
 * Properties adds the inputs; WriteJunit joins the three, while SuiteJson builds its document
 * straight from the jobs. CheckSuiteOutputs is for before the flights, the other two public
 * functions for after them, when kinds, messages and step comparisons are settled. The run is only
 * read here, and an empty path means that output was not asked for.
 */
#include "sim/suite/suite_outcome.h"

#include <cstdio>
#include <filesystem>

#include "sim/files/file_write.h"
#include "sim/flight/version.h"
#include "sim/io/input_file.h"
#include "sim/judge/junit_report.h"
#include "sim/judge/sha256.h"

namespace sim {
namespace {

using nlohmann::ordered_json;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

const char* KindName(JobKind kind) {
  switch (kind) {
    case JobKind::kPassed: return "passed";
    case JobKind::kFailed: return "failed";
    case JobKind::kError: return "error";
    case JobKind::kNotRun: return "not run";
  }
  // Reached only by a value outside the four above.
  return "?";
}

// The flight's inputs and options as the testsuite's properties: from its summary when it wrote one,
// else read here, so a flight that could not run still names what it was given.
std::vector<std::pair<std::string, std::string>> Properties(const SuiteRun& run, const SuiteJob& job) {
  const SuiteFlight& flight = run.flights[job.flight];
  std::vector<std::pair<std::string, std::string>> properties;
  properties.emplace_back("source", flight.source);
  if (job.summary.is_object() && job.summary["inputs"].is_array()) {
    for (const auto& input : job.summary["inputs"]) {
      properties.emplace_back(input.value("role", std::string()), input.value("path", std::string()));
      properties.emplace_back(input.value("role", std::string()) + " sha256", input.value("sha256", std::string()));
    }
  } else {
    for (const auto& [role, path] : {std::pair<std::string, std::string>{"scenario", flight.scenario},
                                     std::pair<std::string, std::string>{"script", flight.script}}) {
      // A flight may have no script; it then gets neither a path nor a hash property.
      if (path.empty()) continue;
      properties.emplace_back(role, path);
      std::string text, why;
      // The reason takes the hash's place when the file cannot be read, so a missing input shows
      // in the report instead of stopping it.
      properties.emplace_back(role + " sha256",
                              ReadInputFile(path, &text, &why) ? Sha256Hex(text) : "unreadable: " + why);
    }
  }
  // dt is 0 when the run was given no --dt; the property is then left out rather than shown as a
  // zero step.
  if (job.dt > 0) properties.emplace_back("dt", Number(job.dt));
  properties.emplace_back("until", Number(flight.until));
  properties.emplace_back("status", std::to_string(job.status));
  return properties;
}

// Gives at least one case on every path: a lone "flight" case for a job that did not run, erred or
// has no expectations, else one case per expectation, plus one for the step comparison if it was
// made.
std::vector<JunitCase> Cases(const SuiteJob& job) {
  std::vector<JunitCase> cases;
  auto flight_case = [&](CaseResult result, const std::string& message, const std::string& text) {
    JunitCase c;
    c.classname = job.name;
    c.name = "flight";
    c.time = job.wall;
    c.timestamp = job.started;
    c.result = result;
    c.message = message;
    c.text = text;
    cases.push_back(std::move(c));
  };
  // This return and the next come before the summary is indexed: a job that did not run can hold a
  // null summary, and looking up a key in a const null json throws.
  if (job.kind == JobKind::kNotRun) {
    flight_case(CaseResult::kSkipped, job.message, "");
    return cases;
  }
  if (job.kind == JobKind::kError) {
    flight_case(CaseResult::kError, job.message,
                job.message + " (exit status " + std::to_string(job.status) + ")" +
                    (job.err.empty() ? "" : "\n" + job.err));
    return cases;
  }
  const auto& list = job.summary["expectations"];
  for (const auto& item : list) {
    JunitCase c;
    c.classname = job.name;
    c.name = item.value("name", std::string());
    c.time = item.value("wall", 0.0);
    // The expectation's wall is taken as seconds after the flight's start: 1.5 gives a timestamp a
    // second and a half past started_at. The cast is needed because fractional seconds do not
    // convert implicitly to the system clock's integer ticks.
    c.timestamp = JunitTimestamp(job.started_at + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                      std::chrono::duration<double>(c.time)));
    // An item without "passed" counts as failed, so a malformed entry cannot turn the suite green.
    if (!item.value("passed", false)) {
      c.result = CaseResult::kFailed;
      c.message = item.value("message", std::string());
    }
    cases.push_back(std::move(c));
  }
  if (list.empty()) flight_case(CaseResult::kPassed, "", "");
  if (job.compared) {
    JunitCase c;
    c.classname = job.name;
    c.name = "~steps against dt=" + Number(job.compared_with);  // after the expectations when sorted
    c.timestamp = job.started;
    if (!job.comparison_failure.empty()) {
      c.result = CaseResult::kFailed;
      c.message = job.comparison_failure;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// Each comparison adds 0 or 1, and a case has one result, so the three tallies never overlap;
// passed cases are what remains of tests.
JunitCounts CountsOf(const std::vector<JunitCase>& cases) {
  JunitCounts counts;
  counts.tests = cases.size();
  for (const JunitCase& c : cases) {
    counts.failures += c.result == CaseResult::kFailed;
    counts.errors += c.result == CaseResult::kError;
    counts.skipped += c.result == CaseResult::kSkipped;
  }
  return counts;
}

// Works in two passes, because the opening element carries the totals of the whole file: first the
// cases of every job are built and summed, then they are written out. all[j] belongs to
// run.jobs[j], so both passes must keep the same order.
bool WriteJunit(const std::string& path, const SuiteRun& run, std::string* error) {
  JunitCounts total;
  std::vector<std::vector<JunitCase>> all;
  for (const SuiteJob& job : run.jobs) {
    all.push_back(Cases(job));
    const JunitCounts c = CountsOf(all.back());
    total.tests += c.tests, total.failures += c.failures, total.errors += c.errors, total.skipped += c.skipped;
  }
  OutputFile file;
  if (!file.Open(path, Destination::kNamed, false, error)) return false;
  OutcomeStream out(&file);
  bool ok = out.Add(JunitOpen(total, run.wall));
  for (std::size_t j = 0; ok && j < run.jobs.size(); ++j) {
    JunitSuiteHead head;
    head.name = run.jobs[j].name;
    // A job that was never started has no time of its own and takes the suite's.
    head.timestamp = run.jobs[j].started.empty() ? run.started : run.jobs[j].started;
    head.time = run.jobs[j].wall;
    head.counts = CountsOf(all[j]);
    head.properties = Properties(run, run.jobs[j]);
    ok = out.Add(JunitSuiteOpen(head));
    // Once an Add fails, ok short-circuits the remaining ones, so the error reported is the first.
    for (const JunitCase& c : all[j]) ok = ok && out.Add(JunitCaseXml(c));
    ok = ok && out.Add(JunitSuiteClose());
  }
  ok = ok && out.Add(JunitClose()) && out.Flush();
  if (!ok) {
    *error = out.error();
    return false;
  }
  // Reached only after everything was added and flushed; a document cut short by an error is not
  // committed.
  return file.Commit(error);
}

// Keys appear in the file in the order they are assigned here, since ordered_json keeps insertion
// order; moving a line changes the layout.
std::string SuiteJson(const SuiteRun& run) {
  ordered_json doc;
  doc["version"] = kSuiteJsonVersion;
  doc["program"]["name"] = "veltrix-sim";
  doc["program"]["version"] = std::string(kVersion);
  doc["status"] = run.status;
  doc["started"] = run.started;
  doc["wall_time"] = run.wall;
  // Indexed by JobKind's integer value, so the enum must stay within 0 to 3.
  std::size_t counts[4] = {0, 0, 0, 0}, expectations = 0, failed = 0;
  ordered_json flights = ordered_json::array();
  for (const SuiteJob& job : run.jobs) {
    ++counts[static_cast<int>(job.kind)];
    expectations += job.expectations;
    failed += job.failed;
    const SuiteFlight& flight = run.flights[job.flight];
    ordered_json item;
    item["name"] = job.name;
    item["source"] = flight.source;
    item["dt"] = job.dt > 0 ? ordered_json(job.dt) : ordered_json(nullptr);
    item["outcome"] = KindName(job.kind);
    item["status"] = job.status;
    item["message"] = job.message.empty() ? ordered_json(nullptr) : ordered_json(job.message);
    item["wall_time"] = job.wall;
    item["expectations"] = job.expectations;
    item["expectations_failed"] = job.failed;
    if (job.compared) {
      item["steps_compared"]["against_dt"] = job.compared_with;
      item["steps_compared"]["passed"] = job.comparison_failure.empty();
      item["steps_compared"]["message"] = job.comparison_failure.empty() ? ordered_json(nullptr)
                                                                         : ordered_json(job.comparison_failure);
    } else {
      item["steps_compared"] = nullptr;
    }
    item["summary"] = job.summary;
    flights.push_back(std::move(item));
  }
  doc["counts"]["flights"] = run.jobs.size();
  doc["counts"]["passed"] = counts[static_cast<int>(JobKind::kPassed)];
  doc["counts"]["failed"] = counts[static_cast<int>(JobKind::kFailed)];
  doc["counts"]["errors"] = counts[static_cast<int>(JobKind::kError)];
  doc["counts"]["not_run"] = counts[static_cast<int>(JobKind::kNotRun)];
  doc["counts"]["expectations"] = expectations;
  doc["counts"]["expectations_failed"] = failed;
  // Added last so that the totals stand above the long list.
  doc["flights"] = std::move(flights);
  // Messages can hold raw text from a flight's standard error. With the replace handler, bytes
  // that are not valid UTF-8 become replacement characters; the default handler would throw.
  return doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

bool CheckSuiteOutputs(const SuiteOptions& options, std::string* error) {
  if (!options.junit.empty() && options.junit == options.summary_json) {
    *error = "--junit and --summary-json name the same file " + options.junit;
    return false;
  }
  for (const std::string* path : {&options.junit, &options.summary_json}) {
    if (path->empty()) continue;
    std::error_code ec;
    const std::filesystem::path p(*path);
    if (std::filesystem::is_directory(p, ec)) {
      *error = *path + ": is a directory";
      return false;
    }
    // A bare name such as "out.xml" has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder = p.parent_path().empty() ? "." : p.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      *error = "cannot write " + *path + ": its folder " + folder.string() + " does not exist";
      return false;
    }
  }
  return true;
}

// JUnit goes first; if it fails, the JSON is not attempted.
bool WriteSuiteOutcome(const SuiteOptions& options, const SuiteRun& run, std::string* error) {
  if (!options.junit.empty() && !WriteJunit(options.junit, run, error)) return false;
  if (!options.summary_json.empty() && !WriteFileAtomically(options.summary_json, SuiteJson(run), error)) return false;
  return true;
}

void PrintSuiteSummary(const SuiteOptions& options, const SuiteRun& run) {
  std::size_t counts[4] = {0, 0, 0, 0};
  for (const SuiteJob& job : run.jobs) {
    JobKind kind = job.kind;
    // A failed step comparison leaves the job's kind at passed, so the flight is moved to the
    // failed column here, in line with the suite's exit status.
    if (kind == JobKind::kPassed && !job.comparison_failure.empty()) kind = JobKind::kFailed;
    ++counts[static_cast<int>(kind)];
  }
  std::printf("%zu flight(s) in %.2f s\n", run.jobs.size(), run.wall);
  for (const std::string* path : {&options.junit, &options.summary_json}) {
    if (!path->empty()) std::printf("  wrote %s\n", path->c_str());
  }
  // The columns rely on JobKind running passed, failed, error, not run from 0.
  std::printf("flights: %zu passed, %zu failed, %zu error(s), %zu not run\n", counts[0], counts[1], counts[2],
              counts[3]);
}

}  // namespace sim
