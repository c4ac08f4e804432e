/*
 * Turns the words of the `test` command line into a SuiteOptions and hands it to RunSuite, whose
 * result becomes the exit status. The options are declared first, then parsed together, then
 * converted one at a time. The first bad value ends the command with status 2 before RunSuite is
 * called. An option that was not given leaves its field at the default SuiteOptions sets.
 */
#include "sim/cli/test_command.h"

#include <cstdio>
#include <string>

#include "sim/cli/command_words.h"
#include "sim/io/number.h"
#include "sim/io/standard_output.h"
#include "sim/suite/suite_runner.h"

namespace sim {

const char kTestUsage[] =
    "usage: veltrix-sim test PATH... [-j N] [--fail-fast] [-k TEXT] [--list] [--timeout S]\n"
    "                        [--junit FILE] [--summary-json FILE] [--require-expectations]\n"
    "                        [--shard K/N] [--dt S,S,...] [--quiet]\n"
    "\n"
    "  PATH             a flight file (NAME.flight), a scenario (flown with the script of its name beside\n"
    "                   it) or a folder, searched for both; each flight is flown by `run` in a process of\n"
    "                   its own, in a scratch folder of its own\n"
    "  -j N             N flights at a time (default: the machine's cores)\n"
    "  --fail-fast      stop at the first flight that fails or cannot run\n"
    "  -k TEXT          only the flights, and the expectations, whose names hold TEXT (any case)\n"
    "  --list           print the flights and their expectations, flying none\n"
    "  --timeout S      end a flight that runs longer than S seconds, as an error (default 600)\n"
    "  --junit FILE     write the suite as JUnit XML: a testsuite per flight, a testcase per expectation\n"
    "  --summary-json FILE  write the suite as JSON, each flight's own summary inside\n"
    "  --require-expectations  a flight without expectations is an error, not a warning\n"
    "  --shard K/N      fly the K-th of N shares of the flights (1 <= K <= N); without it GTEST_SHARD_INDEX\n"
    "                   and GTEST_TOTAL_SHARDS, or TEST_SHARD_INDEX and TEST_TOTAL_SHARDS, choose one\n"
    "  --dt S,S,...     fly every flight at each step length, and compare each trace with the finest's\n"
    "  --quiet          no progress line\n"
    "\n"
    "Exit status: 0 every flight passed; 3 an expectation failed (or step lengths disagreed); 1 a flight\n"
    "could not run (2 when each that could not had bad input); 2 bad usage; 130 or 143 stopped by a signal.\n";

namespace {

// The message goes to standard error, and the status is returned so that a caller can report and
// leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "veltrix-sim test: %s\nsee veltrix-sim test --help\n", message.c_str());
  return 2;
}

}  // namespace

int RunTestCommand(int argc, char** argv) {
  CommandWords words;
  // One entry holds both spellings of the jobs option; the code below asks for it as -j.
  for (const char* name : {"-j,--jobs", "-k", "--timeout", "--junit", "--summary-json", "--shard", "--dt"}) {
    words.Value(name);
  }
  for (const char* name : {"--fail-fast", "--list", "--require-expectations", "--quiet"}) words.Flag(name);
  std::string error;
  if (!words.Parse(argc, argv, &error)) return Usage(error);
  // Help is answered before any value is checked, so `--timeout 0 --help` prints the usage and
  // returns 0; only an error from Parse comes first.
  if (words.help()) {
    WriteStandardOutput(kTestUsage);
    return 0;
  }
  SuiteOptions options;
  options.paths = words.positionals();
  options.fail_fast = words.given("--fail-fast");
  options.list = words.given("--list");
  options.require_expectations = words.given("--require-expectations");
  options.quiet = words.given("--quiet");
  if (words.given("-j")) {
    const std::string value = words.value("-j");
    long long jobs = 0;
    if (!ReadInteger(value, 1, 4096, IntegerRule{false, false, false}, &jobs)) {
      return Usage("-j needs a number of flights at a time, 1..4096, not '" + value + "'");
    }
    // The range check above holds jobs to 1..4096, so the narrowing to int loses nothing.
    options.jobs = static_cast<int>(jobs);
  }
  if (words.given("-k")) options.select = words.value("-k");
  if (words.given("--timeout")) {
    const std::string value = words.value("--timeout");
    double timeout = 0;
    // Zero is refused along with negative numbers, so `--timeout 0` is a usage error, not a way to
    // ask for no limit.
    if (!ReadNumber(value, NumberRule{}, &timeout) || timeout <= 0) {
      return Usage("--timeout needs a positive number of seconds, not '" + value + "'");
    }
    options.timeout = timeout;
  }
  if (words.given("--junit")) options.junit = words.value("--junit");
  if (words.given("--summary-json")) options.summary_json = words.value("--summary-json");
  if (words.given("--shard")) {
    if (!ParseShard(words.value("--shard"), &options.shard, &error)) return Usage(error);
    // Records that the command line chose the share, since by the usage text the environment
    // variables count only without --shard.
    options.shard_given = true;
  }
  // The list is parsed only when --dt was given. The message gets the option's name in front here,
  // while ParseShard's is passed on as it is.
  if (words.given("--dt") && !ParseStepLengths(words.value("--dt"), &options.dts, &error)) {
    return Usage("--dt: " + error);
  }
  // Checked last, so a bad option value is reported ahead of a missing PATH. --list needs a PATH
  // too.
  if (options.paths.empty()) return Usage("test needs a PATH: a flight file, a scenario or a folder of flights");
  return RunSuite(options);
}

}  // namespace sim
