/*
 * Turns the program's arguments into a command and carries it out, returning the exit status.
 * RunCommandLine first looks at the first word and hands diff and inspect their own arguments;
 * everything else goes through ParseCommandLine. That function lets CLI11 split the words, then
 * checks them itself and fills RunOptions from three tables of option names and member pointers. A
 * bad command line gives one message and status 2, and nothing is run.
 */
#include "sim/program/cli.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>

#include "sim/io/number.h"
#include "sim/program/diff.h"
#include "sim/program/inspect.h"
#include "sim/program/run.h"

namespace sim {

// Written by hand because CLI11's generated help is switched off. An option added to the tables
// below does not appear here by itself, and the defaults named here are not set in
// ParseCommandLine, which leaves the values of absent options alone.
const char kUsage[] =
    "usage: veltrix-sim run SCENARIO [--script FILE] [--until T] [--dt S] [--save FILE] [--trace FILE]\n"
    "                        [--record DIR] [--playback DIR [--partial]] [--png DIR] [--report DIR]\n"
    "                        [--pipe-frames DIR] [--summary-json FILE] [--junit FILE] [--modules DIR]\n"
    "                        [--data DIR] [--quiet] [--fps F | --no-frames]\n"
    "       veltrix-sim diff A B [--tol COLUMN=ABS[:REL]]... [--default-tol ABS[:REL]]\n"
    "       veltrix-sim inspect CLASS [--json] [--modules DIR] [--data DIR]\n"
    "       veltrix-sim --help | --version | COMMAND --help\n"
    "\n"
    "  run SCENARIO     fly the scenario's vessels headlessly\n"
    "  diff A B         compare two traces, saves or recordings, numbers within tolerances\n"
    "  inspect CLASS    what a vessel of the class registers with the host, as a table or --json\n"
    "  --script FILE    timed input events (keys, clicks, thrust, focus, save) and expectations\n"
    "  --until T        end at simulation time T seconds (default 10)\n"
    "  --dt S           step length in seconds (default 0.02)\n"
    "  --save FILE      write the scenario at the end\n"
    "  --trace FILE     write CSV, one row per vessel at the start and after every step\n"
    "  --record DIR     record the flight into DIR\n"
    "  --playback DIR   replay a flight recorded into DIR, with its step length\n"
    "  --partial        replay an interrupted recording up to where it stopped\n"
    "  --png DIR        write the focus vessel's painted textures, cockpit view and map, side views, scene\n"
    "  --report DIR     write DIR/report.html: summary, plots against time, events, pictures\n"
    "  --pipe-frames DIR  write numbered side views while a pipe deploys or stows\n"
    "  --summary-json FILE  write the summary as JSON: inputs with their SHA-256, run, vessels, events,\n"
    "                   expectations, files\n"
    "  --junit FILE     write the expectations as JUnit XML, one test case each\n"
    "  --modules DIR    where vessel modules are (default: Modules beside the program)\n"
    "  --data DIR       where meshes and textures are (default: data beside the program)\n"
    "  --quiet          no progress bar and no warnings on standard error\n"
    "  --fps F          repaint the cockpit F times a wall-clock second (default 60), and for every click\n"
    "                   and picture\n"
    "  --no-frames      repaint the cockpit only for clicks and pictures\n"
    "\n"
    "An option's value follows it (--until 5) or is joined to it (--until=5); each option is given once.\n"
    "After -- the SCENARIO may start with '-'.\n"
    "\n"
    "Exit status: 0 success; 1 a failure during the run; 2 bad usage or bad input (FILE:LINE: what);\n"
    "3 an expectation of the script failed (the flight still ran to its end and wrote its files);\n"
    "130 or 143 stopped by a signal.\n";

namespace {

const char kSeeHelp[] = "see veltrix-sim --help";

// The options of `run`. CLI11 splits the words (`--opt value`, `--opt=value`, the command); the values
// are checked here so every message names the option and says what it needs.
struct TextOption {
  const char* name;
  // A pointer to member, so that one loop can store each option in its own field of RunOptions.
  std::string RunOptions::*target;
};
struct NumberOption {
  const char* name;
  double RunOptions::*target;
  const char* unit;  // what the positive number counts, for the message
};
struct FlagOption {
  const char* name;
  bool RunOptions::*target;
};

// A row here is enough to register an option, store its value and word its errors.
// ParseCommandLine walks this table by index beside the CLI11 options it made from it, so both
// must keep the same order.
const TextOption kTextOptions[] = {
    {"--script", &RunOptions::script},       {"--save", &RunOptions::save},
    {"--trace", &RunOptions::trace},         {"--record", &RunOptions::record_dir},
    {"--playback", &RunOptions::playback_dir}, {"--png", &RunOptions::png_dir},
    {"--report", &RunOptions::report_dir},   {"--pipe-frames", &RunOptions::pipe_frames_dir},
    {"--summary-json", &RunOptions::summary_json}, {"--junit", &RunOptions::junit},
    {"--modules", &RunOptions::modules_dir}, {"--data", &RunOptions::data_dir},
};
const NumberOption kNumberOptions[] = {{"--until", &RunOptions::until, "seconds"},
                                       {"--dt", &RunOptions::dt, "seconds"},
                                       {"--fps", &RunOptions::fps, "frames a second"}};
const FlagOption kFlagOptions[] = {{"--quiet", &RunOptions::quiet}, {"--no-frames", &RunOptions::no_frames},
                                   {"--partial", &RunOptions::partial}};

// --until, --dt and --fps: finite and above zero, a '+' allowed.
bool ParsePositive(const std::string& text, double* out) {
  double value = 0;
  // On failure the target is left untouched, so a rejected value never reaches the options.
  if (!ReadNumber(text, NumberRule{}, &value) || value <= 0) return false;
  *out = value;
  return true;
}

// `--save --quiet` would otherwise write a file named --quiet. A file of such a name is still reachable
// as ./--quiet; a negative number is a value, not an option.
bool LooksLikeOption(const std::string& value) {
  // A lone "-" is too short to be an option.
  if (value.size() < 2 || value[0] != '-') return false;
  // "--x" and "-x" look like options, while "-5" and "-.5" do not. The cast is needed because
  // isalpha is undefined for negative char values.
  return value[1] == '-' || std::isalpha(static_cast<unsigned char>(value[1]));
}

// The one value of a value option given at most once; false with a message otherwise.
bool SingleValue(const char* name, const CLI::Option& option, std::string* value, std::string* error) {
  // The caller must have seen count() above zero, since front() on an empty list is undefined.
  const std::vector<std::string>& results = option.results();
  if (results.size() > 1) {
    *error = std::string(name) + " is given " + std::to_string(results.size()) + " times; give it once";
    return false;
  }
  *value = results.front();
  // An empty value must be refused here: the later checks use empty() to tell whether a scenario
  // or a playback directory was given.
  if (value->empty()) {
    *error = std::string(name) + " needs a value";
    return false;
  }
  return true;
}

// For --save followed by --quiet the text is "--save needs a value, and '--quiet' is an option (a
// file of that name is ./--quiet)".
std::string OptionValueError(const char* name, const std::string& value) {
  return std::string(name) + " needs a value, and '" + value + "' is an option (a file of that name is ./" + value +
         ")";
}

// CLI11 reports a missing value or a value given to a flag as "NAME..." (a flag's without its dashes):
// said here in our words.
std::string MismatchMessage(const std::string& what) {
  // Keeps the text up to the first colon or space, or all of it when there is neither.
  std::string name = what.substr(0, what.find_first_of(": "));
  if (name.compare(0, 2, "--") != 0) name = "--" + name;
  for (const TextOption& o : kTextOptions) {
    if (name == o.name) return name + " needs a value";
  }
  for (const NumberOption& o : kNumberOptions) {
    if (name == o.name) return name + " needs a value";
  }
  for (const FlagOption& o : kFlagOptions) {
    if (name == o.name) return name + " takes no value";
  }
  if (name == "--help" || name == "--version") return name + " takes no value";
  // For a name in none of the tables the library's own message is passed on.
  return what;
}

}  // namespace

// Returns false with a message in *error at the first problem found. Help and version are settled
// first, then the command, leftover words, single values and at last the combinations. On failure
// *command and *options may already be partly filled, so callers should use them only after true.
bool ParseCommandLine(int argc, const char* const* argv, Command* command, RunOptions* options,
                      std::string* error) {
  if (argc < 2) {
    *error = "no command given";
    return false;
  }
  // Our own usage text, not CLI11's generated help; words CLI11 does not know come back to us.
  CLI::App app("", "veltrix-sim");
  // Called without a name this removes the built-in help flag, whose handling would end parsing
  // with an exception.
  app.set_help_flag();
  // Unknown words are collected instead of raising an error, so the code below can name them.
  app.allow_extras();
  app.allow_windows_style_options(false);  // /path is a path on every platform, never an option
  // Zero commands are allowed here so that a missing one gets its own message further down.
  app.require_subcommand(0, 1);
  // Without an override, --help=x is a mismatch, which MismatchMessage words as "--help takes no
  // value".
  CLI::Option* help = app.add_flag("--help,-h")->disable_flag_override();
  CLI::Option* version = app.add_flag("--version")->disable_flag_override();
  CLI::App* run = app.add_subcommand("run");
  run->set_help_flag();
  run->allow_extras();
  CLI::Option* run_help = run->add_flag("--help,-h")->disable_flag_override();
  CLI::Option* scenario = run->add_option("SCENARIO");
  // Filled in the order of the three tables; the loops further down find name and target by the
  // same index.
  std::vector<CLI::Option*> text, number, flag;
  for (const TextOption& o : kTextOptions) {
    // CLI11 by default refuses a repeated option itself. Taking all values lets SingleValue count
    // them and say how often the option was given.
    text.push_back(run->add_option(o.name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
  }
  for (const NumberOption& o : kNumberOptions) {
    number.push_back(run->add_option(o.name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
  }
  for (const FlagOption& o : kFlagOptions) flag.push_back(run->add_flag(o.name)->disable_flag_override());

  // ArgumentMismatch derives from ParseError, so its handler has to come first or it would never
  // be reached.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    *error = MismatchMessage(e.what());
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }

  if (help->count() || version->count()) {
    const char* given = help->count() ? "--help" : "--version";
    // At the top level these flags must stand alone: "--help run" is refused, while "run --help"
    // is handled by the flag of the subcommand.
    if (help->count() + version->count() > 1 || run->parsed() || !app.remaining().empty()) {
      *error = std::string(given) + " takes no arguments";
      return false;
    }
    *command = help->count() ? Command::kHelp : Command::kVersion;
    return true;
  }
  // With "veltrix-sim fly" the word is left over, and the message becomes "unknown command 'fly'".
  if (!run->parsed()) {
    *error = app.remaining().empty() ? "no command given" : "unknown command '" + app.remaining().front() + "'";
    return false;
  }
  *command = Command::kRun;
  // Help wins over the checks that follow, so "run --dt 0 --help" still prints the usage.
  if (run_help->count()) {
    *command = Command::kHelp;
    return true;
  }
  // After `--` every word is a scenario, even one starting with '-'; CLI11 hands the words past the
  // first to the top level.
  std::vector<std::string> extras = run->remaining();
  const std::vector<std::string> after_end = app.remaining();  // a copy: remaining() returns by value
  extras.insert(extras.end(), after_end.begin(), after_end.end());
  for (const std::string& extra : extras) {
    // The separator itself can be among the leftover words and is no argument. Any other word that
    // gets this far is an error.
    if (extra == "--") continue;
    // Looks at the shape of the word only. For "--foo=3" the message names '--foo', cut at the
    // equals sign.
    if (LooksLikeOption(extra)) {
      *error = "unknown option '" + extra.substr(0, extra.find('=')) + "'";
      return false;
    }
    *error = scenario->count() ? "more than one scenario given ('" + scenario->results().front() + "', '" + extra + "')"
                               : "unexpected argument '" + extra + "'";
    return false;
  }
  if (scenario->count()) options->scenario = scenario->results().front();

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* name = kTextOptions[i].name;
    // An absent option is skipped, which keeps the value RunOptions already had.
    if (!text[i]->count()) continue;
    std::string value;
    if (!SingleValue(name, *text[i], &value, error)) return false;
    if (LooksLikeOption(value)) {
      *error = OptionValueError(name, value);
      return false;
    }
    options->*kTextOptions[i].target = value;
  }
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char* name = kNumberOptions[i].name;
    if (!number[i]->count()) continue;
    std::string value;
    if (!SingleValue(name, *number[i], &value, error)) return false;
    // The number is tried first and the shape of the word only picks the message. "--dt --quiet"
    // is told that a value is missing; "--dt 0" gets "--dt needs a positive number of seconds, not
    // '0'".
    if (!ParsePositive(value, &(options->*kNumberOptions[i].target))) {
      *error = LooksLikeOption(value) ? OptionValueError(name, value)
                                      : std::string(name) + " needs a positive number of " + kNumberOptions[i].unit +
                                            ", not '" + value + "'";
      return false;
    }
  }
  for (std::size_t i = 0; i < flag.size(); ++i) {
    if (flag[i]->count() > 1) {
      *error = std::string(kFlagOptions[i].name) + " is given " + std::to_string(flag[i]->count()) +
               " times; give it once";
      return false;
    }
    // Unlike the value options, each flag is written even when absent, so it becomes false
    // whatever it held before.
    options->*kFlagOptions[i].target = flag[i]->count() == 1;
  }

  // Kept apart from dt itself, because a step length typed out may equal the default and the
  // number alone would not tell them apart.
  options->dt_given = run->count("--dt") > 0;
  if (options->partial && options->playback_dir.empty()) {
    *error = "--partial goes with --playback DIR";
    return false;
  }
  // This check and the next together demand exactly one source for the flight, a scenario or a
  // recording.
  if (options->scenario.empty() && options->playback_dir.empty()) {
    *error = "run needs a SCENARIO (or --playback DIR)";
    return false;
  }
  if (!options->scenario.empty() && !options->playback_dir.empty()) {
    *error = "give a SCENARIO or --playback DIR, not both: a replay starts from its recorded scenario";
    return false;
  }
  if (!options->record_dir.empty() && !options->playback_dir.empty()) {
    *error = "--record and --playback cannot be combined";
    return false;
  }
  return true;
}

namespace {

// The commands with a command line of their own; `run` is the one parsed above.
struct OwnCommand {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
};
// These names are matched exactly and before CLI11 sees the arguments. ParseCommandLine does not
// know them and would call them unknown commands.
const OwnCommand kOwnCommands[] = {
    {"diff", RunDiffCommand},
    {"inspect", RunInspectCommand},
};

}  // namespace

// The value returned is the exit status, passed on unchanged from whichever command ran.
int RunCommandLine(int argc, char** argv) {
  for (const OwnCommand& own : kOwnCommands) {
    // The count is tested before argv[1] is read. For "veltrix-sim diff A B" the command receives
    // argc 3 and the words diff, A and B.
    if (argc >= 2 && std::string(argv[1]) == own.name) return own.run(argc - 1, argv + 1);
  }
  Command command = Command::kRun;
  RunOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, &command, &options, &error)) {
    // Errors go to standard error, while help and version text go to standard output and return 0.
    std::fprintf(stderr, "veltrix-sim: %s\n%s\n", error.c_str(), kSeeHelp);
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
