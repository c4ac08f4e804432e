/*
 * Turns the words of the command line into a flight or another command, and its outcome into the
 * exit status. RunCommandLine wraps RunCommand, which passes diff, inspect and test their own
 * arguments and sends the rest through ParseCommandLine. That function registers run and live with
 * CLI11 from shared option tables, then copies the checked values into RunOptions for Run or Live.
 * Checking stops at the first problem, with one message and status 2. Options are written as they
 * are checked, so they are fit for use only after ParseCommandLine has returned true.
 */
#include "sim/cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "sim/cli/command_words.h"
#include "sim/cli/diff_command.h"
#include "sim/cli/inspect.h"
#include "sim/cli/run.h"
#include "sim/cli/test_command.h"
#include "sim/flight/out_of_memory.h"
#include "sim/flight/version.h"
#include "sim/io/number.h"
#include "sim/io/standard_output.h"
#include "sim/live/live.h"

namespace sim {

// Written by hand, not generated from the tables below. Option names, defaults and limits are
// repeated here, so a change to a table, to the warp limits or to kLiveFps needs a matching change
// in this text.
const char kUsage[] =
    "usage: veltrix-sim run SCENARIO [--script FILE] [--until T] [--dt S] [--save FILE] [--trace FILE]\n"
    "                        [--record DIR] [--playback DIR [--partial]] [--png DIR] [--report DIR]\n"
    "                        [--pipe-frames DIR] [--summary-json FILE] [--junit FILE] [--modules DIR]\n"
    "                        [--data DIR] [--flight-model 0|1] [--quiet] [--fps F | --no-frames]\n"
    "       veltrix-sim test PATH... [-j N] [--junit FILE] [--summary-json FILE] [--shard K/N] [...]\n"
    "       veltrix-sim diff A B [--tol COLUMN=ABS[:REL]]... [--default-tol ABS[:REL]]\n"
    "       veltrix-sim inspect CLASS [--json] [--modules DIR] [--data DIR]\n"
    "       veltrix-sim live SCENARIO [--port N] [--warp X] [--listen ADDR] [--out DIR] [run's options]\n"
    "       veltrix-sim help | --help | --version | COMMAND --help\n"
    "\n"
    "  run SCENARIO     fly the scenario's vessels headlessly\n"
    "  test PATH...     fly a suite of flights, in parallel, for one verdict (test --help)\n"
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
    "                   expectations, files (- for standard output)\n"
    "  --junit FILE     write the expectations as JUnit XML, one test case each\n"
    "  --modules DIR    where vessel modules are (default: Modules beside the program)\n"
    "  --data DIR       where Config/, Meshes/ and Textures/ are (default: the program's own folder)\n"
    "  --flight-model 0|1  the simulator's flight-model setting each vessel is made with: 0 simple,\n"
    "                   1 realistic (default 1)\n"
    "  --quiet          no progress bar and no warnings on standard error\n"
    "  --fps F          repaint the cockpit F times a wall-clock second (default 60), and for every click\n"
    "                   and picture\n"
    "  --no-frames      repaint the cockpit only for clicks and pictures\n"
    "\n"
    "  live SCENARIO    fly the scenario in real time and serve its cockpit as a page on 127.0.0.1, to\n"
    "                   watch and operate from a browser; Ctrl+C stops it. It takes --script, --dt, --trace,\n"
    "                   --record, --pipe-frames, --modules, --data, --flight-model, --quiet and --fps\n"
    "                   (default 30) as run\n"
    "                   does, and:\n"
    "  --port N         the port to serve on (default 8470; 0 picks a free one)\n"
    "  --warp X         start at X times real time (0.001 to 10000, default 1), or max for as fast as it goes\n"
    "  --listen ADDR    serve on another address than 127.0.0.1; beyond loopback the page opens only\n"
    "                   with the token printed at the start (http://HOST:PORT/?token=...)\n"
    "  --out DIR        where the page's saves and recordings go (default live-out)\n"
    "  --reload         reload the vessel module when its file changes (a rebuild), every vessel carried\n"
    "                   over; the page's reload button and the reload command do it at any time\n"
    "\n"
    "An option's value follows it (--until 5) or is joined to it (--until=5); each option is given once.\n"
    "After -- the SCENARIO may start with '-'.\n"
    "\n"
    "Exit status: 0 success; 1 a failure during the run; 2 bad usage or bad input (FILE:LINE: what);\n"
    "3 an expectation of the script failed (the flight still ran to its end and wrote its files);\n"
    "130 or 143 stopped by a signal.\n";

namespace {

// Goes on a line of its own under each usage error that RunCommand prints.
const char kSeeHelp[] = "see veltrix-sim --help";

// The options of `run`. CLI11 splits the words (`--opt value`, `--opt=value`, the command); the values
// are checked here so every message names the option and says what it needs.
// live: `live` takes it too. A live flight has no end, so nothing written at the end applies to it.
struct TextOption {
  // Spelled with its dashes, because the same text registers the option with CLI11, is compared
  // with the user's words and opens the messages.
  const char* name;
  std::string RunOptions::*target;
  bool live;
};
// The target is a pointer to a RunOptions member, so one loop in ParseCommandLine can check and
// store every row. The unit completes the message, as in "--dt needs a positive number of seconds,
// not 'x'".
struct NumberOption {
  const char* name;
  double RunOptions::*target;
  const char* unit;  // what the positive number counts, for the message
  bool live;
};
// A flag carries no value: ParseCommandLine stores whether it was given.
struct FlagOption {
  const char* name;
  bool RunOptions::*target;
  bool live;
};

// AddFlyingCommand walks this table to register the options and ParseCommandLine walks it again by
// index to read them. A new row therefore needs no other parsing code, only a field in RunOptions
// and a line in the usage text.
const TextOption kTextOptions[] = {
    {"--script", &RunOptions::script, true},
    {"--save", &RunOptions::save, false},
    {"--trace", &RunOptions::trace, true},
    {"--record", &RunOptions::record_dir, true},
    {"--playback", &RunOptions::playback_dir, false},
    {"--png", &RunOptions::png_dir, false},
    {"--report", &RunOptions::report_dir, false},
    {"--pipe-frames", &RunOptions::pipe_frames_dir, true},
    {"--summary-json", &RunOptions::summary_json, false},
    {"--junit", &RunOptions::junit, false},
    {"--modules", &RunOptions::modules_dir, true},
    {"--data", &RunOptions::data_dir, true},
};
// An option that is not given leaves its field at the default RunOptions sets.
const NumberOption kNumberOptions[] = {{"--until", &RunOptions::until, "seconds", false},
                                       {"--dt", &RunOptions::dt, "seconds", true},
                                       {"--fps", &RunOptions::fps, "frames a second", true}};
// The rows marked false are not registered for live, so giving one there ends in the "does not
// apply to live" message.
const FlagOption kFlagOptions[] = {{"--quiet", &RunOptions::quiet, true},
                                   {"--no-frames", &RunOptions::no_frames, false},
                                   {"--partial", &RunOptions::partial, false}};
// live's own, each a value.
const char* const kLiveOptions[] = {"--port", "--warp", "--listen", "--out"};
// Both commands' one choice.
const char kFlightModel[] = "--flight-model";

// --until, --dt and --fps: finite and above zero, a '+' allowed.
bool ParsePositive(const std::string& text, double* out) {
  double value = 0;
  // *out is written only on success, so a refused text leaves the earlier value standing. "0"
  // reads as a number but is turned down by the second test.
  if (!ReadNumber(text, NumberRule{}, &value) || value <= 0) return false;
  *out = value;
  return true;
}

std::vector<std::string> RunOptionNames() {
  // These are the candidates DidYouMean gets for an unknown option. They come from the tables, so
  // a new row is suggested without further work; the two names listed here are in no table.
  std::vector<std::string> names = {"--help", kFlightModel};
  for (const TextOption& o : kTextOptions) names.emplace_back(o.name);
  for (const NumberOption& o : kNumberOptions) names.emplace_back(o.name);
  for (const FlagOption& o : kFlagOptions) names.emplace_back(o.name);
  return names;
}

std::string OptionValueError(const char* name, const std::string& value) {
  // For --save with the value --quiet this gives "--save needs a value, and '--quiet' is an option
  // (a file of that name is ./--quiet)". The ./ keeps such a file name from starting with a dash.
  return std::string(name) + " needs a value, and '" + value + "' is an option (a file of that name is ./" + value +
         ")";
}

// CLI11 reports a missing value or a value given to a flag as "NAME..." (a flag's without its dashes):
// said here in our words.
std::string MismatchMessage(const std::string& what) {
  // Cuts at the first colon or space, whichever comes first. A text that starts with "quiet "
  // gives "quiet", and the next line makes it "--quiet" so that it can match a table row.
  std::string name = what.substr(0, what.find_first_of(": "));
  if (name.compare(0, 2, "--") != 0) name = "--" + name;
  for (const TextOption& o : kTextOptions) {
    if (name == o.name) return name + " needs a value";
  }
  for (const NumberOption& o : kNumberOptions) {
    if (name == o.name) return name + " needs a value";
  }
  // A mismatch on a flag can only be a value it was given, whereas on the options above it means a
  // missing one. The table that holds the name therefore decides the wording.
  for (const FlagOption& o : kFlagOptions) {
    if (name == o.name) return name + " takes no value";
  }
  for (const char* o : kLiveOptions) {
    if (name == o) return name + " needs a value";
  }
  if (name == kFlightModel) return name + " needs a value";
  if (name == "--help" || name == "--version") return name + " takes no value";
  // A name found nowhere above keeps CLI11's own text, so the user still gets a message.
  return what;
}

// The words of one flying command (`run` or `live`), as CLI11 found them.
struct FlyingCommand {
  // CLI11 owns the app and its options. These pointers are valid only as long as the top-level
  // CLI::App in ParseCommandLine exists.
  CLI::App* app = nullptr;
  CLI::Option* help = nullptr;
  CLI::Option* scenario = nullptr;
  CLI::Option* flight_model = nullptr;
  std::vector<CLI::Option*> text, number, flag, live;  // by table entry; null where the command has none
  CLI::Option* reload = nullptr;                       // live's one flag
};

// Registers one command from the tables. An option the command does not take gets a null entry,
// not a gap, so index i still means row i of its table. CLI11 then does not know that word and
// returns it as an extra, which ParseCommandLine explains.
FlyingCommand AddFlyingCommand(CLI::App* top, const char* name, bool live) {
  FlyingCommand c;
  c.app = top->add_subcommand(name);
  // Called without a name, this removes CLI11's built-in help, which would otherwise print a
  // generated text.
  c.app->set_help_flag();
  // Unknown words are collected instead of raising an error, so the caller can word the message
  // and suggest a near name.
  c.app->allow_extras();
  // Disabling the override makes a joined value such as --quiet=no an error, for this and the
  // other flags. MismatchMessage turns it into "takes no value".
  c.help = c.app->add_flag("--help,-h")->disable_flag_override();
  c.scenario = c.app->add_option("SCENARIO");
  auto value = [&](const char* option, bool takes) {
    // TakeAll keeps each value of a repeated option, so the repetition reaches SingleValue and
    // does not fail inside CLI11.
    return takes ? c.app->add_option(option)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll) : nullptr;
  };
  // run takes every row, live only those marked for it.
  for (const TextOption& o : kTextOptions) c.text.push_back(value(o.name, !live || o.live));
  for (const NumberOption& o : kNumberOptions) c.number.push_back(value(o.name, !live || o.live));
  for (const FlagOption& o : kFlagOptions) {
    c.flag.push_back(!live || o.live ? c.app->add_flag(o.name)->disable_flag_override() : nullptr);
  }
  for (const char* o : kLiveOptions) c.live.push_back(value(o, live));
  c.flight_model = value(kFlightModel, true);
  // Stays null for run, so it may be read only for live.
  if (live) c.reload = c.app->add_flag("--reload")->disable_flag_override();
  return c;
}

bool ParsePort(const std::string& text, int* port) {
  // The length limit comes before atoi so that the number cannot overflow: five digits are at most
  // 99999. "70000" passes here and fails the range test below, while "-1", "+80" and "123456" fail
  // here. 0 is accepted.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int value = std::atoi(text.c_str());
  if (value > 65535) return false;
  *port = value;
  return true;
}

// live's own options; false with a message.
bool ParseLiveOptions(const FlyingCommand& c, LiveOptions* live, std::string* error) {
  // Expects the command that was registered with live set, because c.reload and the entries of
  // c.live are null for run and are used here unchecked.
  live->on = true;
  if (c.reload->count() > 1) {
    *error = "--reload is given " + std::to_string(c.reload->count()) + " times; give it once";
    return false;
  }
  live->reload = c.reload->count() == 1;
  std::string value;
  for (std::size_t i = 0; i < c.live.size(); ++i) {
    // An option that is not given keeps the default of LiveOptions.
    if (!c.live[i]->count()) continue;
    const char* name = kLiveOptions[i];
    if (!SingleValue(name, *c.live[i], &value, error)) return false;
    if (LooksLikeOption(value)) {
      *error = OptionValueError(name, value);
      return false;
    }
    // Held as a string so that the comparisons below compare text and not pointers.
    const std::string what = name;
    if (what == "--port") {
      if (!ParsePort(value, &live->port)) {
        *error = "--port needs a port number 0..65535 (0 picks a free one), not '" + value + "'";
        return false;
      }
      // Tells an explicit port from the default even when both are the same number.
      live->port_given = true;
    } else if (what == "--warp") {
      double warp = 0;
      if (value == "max") {
        // 0 stands for max. No number can produce it, since ParsePositive refuses 0, so the two
        // cases stay distinct.
        live->warp = 0;
      } else if (ParsePositive(value, &warp) && warp >= kMinWarp && warp <= kMaxWarp) {
        // Both limits are themselves allowed.
        live->warp = warp;
      } else {
        *error = "--warp needs a number of times real time from 0.001 to 10000, or max, not '" + value + "'";
        return false;
      }
    } else if (what == "--listen") {
      live->listen = value;
    } else {
      // This last branch takes whatever name is left, which is --out. A new entry in kLiveOptions
      // needs a branch of its own above, or its value would land here.
      live->out_dir = value;
    }
  }
  return true;
}

}  // namespace

// Works from the general to the particular: help and version, the command, leftover words, single
// values, then combinations. On false, *error holds one message, and *command and *options may
// already be partly filled.
bool ParseCommandLine(int argc, const char* const* argv, Command* command, RunOptions* options, std::string* error) {
  if (argc < 2) {
    *error = "no command given";
    return false;
  }
  // help is not registered as a subcommand, so the bare word is answered before CLI11 sees it.
  if (std::string(argv[1]) == "help") {
    if (argc > 2) {
      *error = "help takes no arguments";
      return false;
    }
    *command = Command::kHelp;
    return true;
  }
  // Our own usage text, not CLI11's generated help; words CLI11 does not know come back to us.
  CLI::App app("", "veltrix-sim");
  app.set_help_flag();
  app.allow_extras();
  app.allow_windows_style_options(false);  // /path is a path on every platform, never an option
  // Zero commands are allowed here because the missing or unknown command gets its own message
  // below.
  app.require_subcommand(0, 1);
  CLI::Option* help = app.add_flag("--help,-h")->disable_flag_override();
  CLI::Option* version = app.add_flag("--version")->disable_flag_override();
  // Both commands are registered on every call, and parsed() tells afterwards which one was used.
  const FlyingCommand run = AddFlyingCommand(&app, "run", false);
  const FlyingCommand live = AddFlyingCommand(&app, "live", true);

  try {
    // ArgumentMismatch is itself a ParseError, so its handler has to come first, or the general
    // one would take it and the rewording would be lost.
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    *error = MismatchMessage(e.what());
    return false;
  } catch (const CLI::ParseError& e) {
    *error = e.what();
    return false;
  }

  const bool flying = run.app->parsed() || live.app->parsed();
  // These are the top-level flags, the ones given before any command. A command's own --help is
  // counted separately in FlyingCommand and handled further down.
  if (help->count() || version->count()) {
    const char* given = help->count() ? "--help" : "--version";
    // The sum also catches a flag given twice, so "--help --help" is refused just as "--help
    // --version" is.
    if (help->count() + version->count() > 1 || flying || !app.remaining().empty()) {
      *error = std::string(given) + " takes no arguments";
      return false;
    }
    *command = help->count() ? Command::kHelp : Command::kVersion;
    return true;
  }
  if (!flying) {
    if (app.remaining().empty()) {
      *error = "no command given";
    } else {
      // Only the first unknown word is reported. The suggestions include test, diff and inspect,
      // which RunCommand takes out before this parser, because a mistyped one still arrives here.
      const std::string word = app.remaining().front();
      if (LooksLikeOption(word)) {
        // Drops a joined value: "--foo=3" is reported and looked up as "--foo".
        const std::string name = word.substr(0, word.find('='));
        *error = "unknown option '" + name + "'" + DidYouMean(name, {"--help", "--version"});
      } else {
        *error = "unknown command '" + word + "'" +
                 DidYouMean(word, {"run", "test", "live", "diff", "inspect", "help"});
      }
    }
    return false;
  }
  const FlyingCommand& c = run.app->parsed() ? run : live;
  *command = run.app->parsed() ? Command::kRun : Command::kLive;
  // Asked before the leftover words are checked, so "run --help --bogus" still shows the help.
  // Errors that CLI11 raised itself have already ended the call by now.
  if (c.help->count()) {
    *command = Command::kHelp;
    return true;
  }
  // After `--` every word is a scenario, even one starting with '-'; CLI11 hands the words past the
  // first to the top level.
  std::vector<std::string> extras = c.app->remaining();
  const std::vector<std::string> after_end = app.remaining();  // a copy: remaining() returns by value
  // Both iterators must come from the same vector, which two separate calls of remaining() would
  // not give.
  extras.insert(extras.end(), after_end.begin(), after_end.end());
  for (const std::string& extra : extras) {
    // The marker itself is not an argument.
    if (extra == "--") continue;
    if (LooksLikeOption(extra)) {
      const std::string name = extra.substr(0, extra.find('='));
      *error = "unknown option '" + name + "'" + DidYouMean(name, RunOptionNames());
      // The general message set above is replaced when the name is a known one. run registers
      // every row of these three tables, so a name from them left over here normally means that
      // live was given an option it does not take.
      for (const TextOption& o : kTextOptions) {
        if (name == o.name) *error = name + " does not apply to live: a live flight has no end to write it at";
      }
      for (const NumberOption& o : kNumberOptions) {
        if (name == o.name) *error = name + " does not apply to live: a live flight runs until it is stopped";
      }
      for (const FlagOption& o : kFlagOptions) {
        if (name == o.name) *error = name + " does not apply to live";
      }
      // The reverse case: live registers all of these, so such a leftover points to run.
      for (const char* o : kLiveOptions) {
        if (name == o) *error = name + " is an option of live, not of run";
      }
      // --reload is a flag and so not in kLiveOptions, whose entries all take values. It needs
      // this check of its own.
      if (name == "--reload") *error = name + " is an option of live, not of run";
      return false;
    }
    *error = c.scenario->count()
                 ? "more than one scenario given ('" + c.scenario->results().front() + "', '" + extra + "')"
                 : "unexpected argument '" + extra + "'";
    return false;
  }
  // A missing scenario is no error yet, since live and run treat it differently: run may have
  // --playback in its place.
  if (c.scenario->count()) options->scenario = c.scenario->results().front();

  for (std::size_t i = 0; i < c.text.size(); ++i) {
    const char* name = kTextOptions[i].name;
    // The null test has to come first: live has no option object for the rows it does not take.
    if (!c.text[i] || !c.text[i]->count()) continue;
    std::string value;
    if (!SingleValue(name, *c.text[i], &value, error)) return false;
    // Catches a forgotten value, as in "--save=--quiet", before the option's name is stored as a
    // path.
    if (LooksLikeOption(value)) {
      *error = OptionValueError(name, value);
      return false;
    }
    options->*kTextOptions[i].target = value;
  }
  for (std::size_t i = 0; i < c.number.size(); ++i) {
    const char* name = kNumberOptions[i].name;
    if (!c.number[i] || !c.number[i]->count()) continue;
    std::string value;
    if (!SingleValue(name, *c.number[i], &value, error)) return false;
    // The value is read straight into its field, which a refused text leaves untouched. Unlike
    // above, the look of an option is tested only after reading has failed, to choose the message.
    if (!ParsePositive(value, &(options->*kNumberOptions[i].target))) {
      *error = LooksLikeOption(value) ? OptionValueError(name, value)
                                      : std::string(name) + " needs a positive number of " + kNumberOptions[i].unit +
                                            ", not '" + value + "'";
      return false;
    }
  }
  for (std::size_t i = 0; i < c.flag.size(); ++i) {
    // For live, the fields of the skipped rows keep the defaults of RunOptions.
    if (!c.flag[i]) continue;
    if (c.flag[i]->count() > 1) {
      *error = std::string(kFlagOptions[i].name) + " is given " + std::to_string(c.flag[i]->count()) +
               " times; give it once";
      return false;
    }
    // Assigned even when the flag is absent, so a registered flag that was not given ends up false
    // whatever its default.
    options->*kFlagOptions[i].target = c.flag[i]->count() == 1;
  }

  if (c.flight_model->count()) {
    std::string value;
    if (!SingleValue(kFlightModel, *c.flight_model, &value, error)) return false;
    // Compared as text, so "01" and "1.0" are refused although they are numbers.
    if (value != "0" && value != "1") {
      *error = std::string(kFlightModel) + " needs 0 (the simple flight model) or 1 (the realistic one), not '" +
               value + "'";
      return false;
    }
    options->flight_model = value == "1" ? 1 : 0;
  }
  // Tells a given step length from the default, which the value alone cannot. Asking by name works
  // because both commands register --dt; CLI11 throws for a name it does not have.
  options->dt_given = c.app->count("--dt") > 0;
  if (*command == Command::kLive) {
    if (!ParseLiveOptions(c, &options->live, error)) return false;
    // Replaces the default shared with run only when --fps was not given, so an explicit value
    // stands even if it equals that default.
    if (!c.app->count("--fps")) options->fps = kLiveFps;
    if (options->scenario.empty()) {
      *error = "live needs a SCENARIO";
      return false;
    }
    // live is done here. Each check below concerns --playback, --partial or --no-frames, none of
    // which it takes.
    return true;
  }
  if (options->partial && options->playback_dir.empty()) {
    *error = "--partial goes with --playback DIR";
    return false;
  }
  // Together with the next check this leaves exactly one source for the flight: a scenario or a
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
  // Asks whether --fps was given, not what it holds, because the field has a default even when the
  // option is absent.
  if (options->no_frames && c.app->count("--fps")) {
    *error = "--fps and --no-frames cannot be combined: give one";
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
// A command listed here never reaches ParseCommandLine, so it answers its own --help and checks
// its own options.
const OwnCommand kOwnCommands[] = {
    {"diff", RunDiffCommand},
    {"inspect", RunInspectCommand},
    {"test", RunTestCommand},
};

int RunCommand(int argc, char** argv) {
  for (const OwnCommand& own : kOwnCommands) {
    // Shifts the arguments by one so that the command's name becomes argv[0]. "veltrix-sim diff a
    // b" arrives with argc 4, and RunDiffCommand sees 3: diff, a and b. Only the first word is
    // looked at, so an option placed before the command keeps it from matching.
    if (argc >= 2 && std::string(argv[1]) == own.name) return own.run(argc - 1, argv + 1);
  }
  Command command = Command::kRun;
  RunOptions options;
  std::string error;
  if (!ParseCommandLine(argc, argv, &command, &options, &error)) {
    std::fprintf(stderr, "veltrix-sim: %s\n%s\n", error.c_str(), kSeeHelp);
    // Bad usage gives 2, which keeps it apart from 1, a failure during the run.
    return 2;
  }
  // Only kRun leaves the switch, to be run below. There is no default case, so a compiler can warn
  // about a command that is added to the enum but not handled here.
  switch (command) {
    case Command::kHelp: WriteStandardOutput(kUsage); return 0;
    case Command::kVersion: WriteStandardOutput(std::string("veltrix-sim ") + kVersion + "\n"); return 0;
    case Command::kLive: return Live(options);
    case Command::kRun: break;
  }
  return Run(options);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  int status = 1;
  // Memory the system refuses ends any command like any other failure, with one line, never an abort.
  try {
    status = RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    // The text is fixed, so no string has to be built at a moment when memory has run out.
    std::fprintf(stderr, "veltrix-sim: %s\n", kOutOfMemory);
    status = 1;
  }
  // Reached after success and after running out of memory alike. What CloseStandardOutput returns
  // for the given status is the program's final answer, so nothing may be written to standard
  // output after it.
  return CloseStandardOutput(status);
}

}  // namespace sim
