#include "sim/cli/test_command.h"

#include <cstdio>
#include <string>

#include "sim/io/number.h"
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

int Usage(const std::string& message) {
  std::fprintf(stderr, "veltrix-sim test: %s\nsee veltrix-sim test --help\n", message.c_str());
  return 2;
}

}  // namespace

int RunTestCommand(int argc, char** argv) {
  SuiteOptions options;
  bool after_end = false;
  std::vector<std::string> given;  // options seen, each allowed once
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (after_end || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      after_end = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      if (argc != 2) return Usage(arg + " takes no arguments");
      std::fputs(kTestUsage, stdout);
      return 0;
    }
    std::string name = arg, value;
    bool joined = false;
    const std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      joined = true;
    }
    for (const std::string& seen : given) {
      if (seen == name) return Usage(name + " is given twice; give it once");
    }
    given.push_back(name);
    const bool flag = name == "--fail-fast" || name == "--list" || name == "--require-expectations" ||
                      name == "--quiet";
    if (flag) {
      if (joined) return Usage(name + " takes no value");
      if (name == "--fail-fast") options.fail_fast = true;
      if (name == "--list") options.list = true;
      if (name == "--require-expectations") options.require_expectations = true;
      if (name == "--quiet") options.quiet = true;
      continue;
    }
    const bool takes_value = name == "-j" || name == "--jobs" || name == "-k" || name == "--timeout" ||
                             name == "--junit" || name == "--summary-json" || name == "--shard" || name == "--dt";
    if (!takes_value) return Usage("unknown option '" + name + "'");
    if (!joined) {
      if (i + 1 >= argc) return Usage(name + " needs a value");
      value = argv[++i];
    }
    if (value.empty()) return Usage(name + " needs a value");
    if (name == "-j" || name == "--jobs") {
      long long jobs = 0;
      if (!ReadInteger(value, 1, 4096, IntegerRule{false, false, false}, &jobs)) {
        return Usage(name + " needs a number of flights at a time, 1..4096, not '" + value + "'");
      }
      options.jobs = static_cast<int>(jobs);
    } else if (name == "-k") {
      options.select = value;
    } else if (name == "--timeout") {
      double timeout = 0;
      if (!ReadNumber(value, NumberRule{}, &timeout) || timeout <= 0) {
        return Usage("--timeout needs a positive number of seconds, not '" + value + "'");
      }
      options.timeout = timeout;
    } else if (name == "--junit") {
      options.junit = value;
    } else if (name == "--summary-json") {
      options.summary_json = value;
    } else if (name == "--shard") {
      std::string error;
      if (!ParseShard(value, &options.shard, &error)) return Usage(error);
      options.shard_given = true;
    } else if (name == "--dt") {
      std::string error;
      if (!ParseStepLengths(value, &options.dts, &error)) return Usage("--dt: " + error);
    }
  }
  if (options.paths.empty()) return Usage("test needs a PATH: a flight file, a scenario or a folder of flights");
  return RunSuite(options);
}

}  // namespace sim
