#include "sim/program/cli.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/program/run.h"

namespace sim {

const char kUsage[] =
    "usage: veltrix-sim run SCENARIO [--script FILE] [--until T] [--dt S] [--save FILE] [--trace FILE]\n"
    "                        [--record DIR] [--playback DIR] [--png DIR] [--modules DIR] [--data DIR] [--quiet]\n"
    "       veltrix-sim --help | --version\n"
    "\n"
    "  run SCENARIO     fly the scenario's vessels headlessly\n"
    "  --script FILE    timed input events (keys, clicks, thrust, focus, save)\n"
    "  --until T        end at simulation time T seconds (default 10)\n"
    "  --dt S           step length in seconds (default 0.02)\n"
    "  --save FILE      write the scenario at the end\n"
    "  --trace FILE     write CSV, one row per vessel after every step\n"
    "  --record DIR     record the flight into DIR\n"
    "  --playback DIR   replay a flight recorded into DIR\n"
    "  --png DIR        write the focus vessel's painted textures, cockpit map and side views\n"
    "  --modules DIR    where vessel modules are (default: Modules beside the program)\n"
    "  --data DIR       where meshes and textures are (default: data beside the program)\n"
    "  --quiet          no progress bar and no warnings on standard error\n";

namespace {

bool ParsePositive(const char* text, double* out) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end || errno == ERANGE || !std::isfinite(value) || value <= 0) return false;
  *out = value;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, Command* command, RunOptions* options,
                      std::string* error) {
  if (argc < 2) {
    *error = "no command given";
    return false;
  }
  std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "--version") {
    *command = first == "--version" ? Command::kVersion : Command::kHelp;
    if (argc == 2) return true;
    *error = first + " takes no arguments";
    return false;
  }
  if (first != "run") {
    *error = "unknown command '" + first + "'";
    return false;
  }
  *command = Command::kRun;
  struct TextOption {
    const char* name;
    std::string* target;
  };
  const TextOption text_options[] = {{"--script", &options->script},       {"--save", &options->save},
                                     {"--trace", &options->trace},         {"--record", &options->record_dir},
                                     {"--playback", &options->playback_dir}, {"--png", &options->png_dir},
                                     {"--modules", &options->modules_dir}, {"--data", &options->data_dir}};
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quiet") {
      options->quiet = true;
      continue;
    }
    if (arg == "--until" || arg == "--dt") {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      double* target = arg == "--until" ? &options->until : &options->dt;
      if (!ParsePositive(argv[++i], target)) {
        *error = arg + " needs a positive number of seconds, not '" + argv[i] + "'";
        return false;
      }
      continue;
    }
    bool matched = false;
    for (const TextOption& option : text_options) {
      if (arg != option.name) continue;
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *error = arg + " needs a value";
        return false;
      }
      *option.target = argv[++i];
      matched = true;
    }
    if (matched) continue;
    if (!arg.empty() && arg[0] == '-') {
      *error = "unknown option '" + arg + "'";
      return false;
    }
    if (!options->scenario.empty()) {
      *error = "more than one scenario given ('" + options->scenario + "', '" + arg + "')";
      return false;
    }
    options->scenario = arg;
  }
  if (options->scenario.empty() && options->playback_dir.empty()) {
    *error = "run needs a SCENARIO (or --playback DIR)";
    return false;
  }
  return true;
}

int RunCommandLine(int argc, char** argv) {
  Command command = Command::kRun;
  RunOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, &command, &options, &error)) {
    std::fprintf(stderr, "veltrix-sim: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  switch (command) {
    case Command::kHelp: std::fputs(kUsage, stdout); return 0;
    case Command::kVersion: std::printf("veltrix-sim %s\n", kVersion); return 0;
    case Command::kRun: break;
  }
  return Run(options);
}

}  // namespace sim
