// The command line as its users meet it: the conventional forms, help, and one-line usage errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

// Runs the simulator through RunSim with one argument list after another and checks the exit
// status, standard output and standard error that come back. Help and version requests must exit
// 0. A good `run` must give the same save file however its option values are spelled. A refused
// command must exit 2, print nothing on standard output and say why on standard error. Demo()
// supplies a real scenario path, so that a refusal comes from the argument under test and not from
// a file that is not there.
std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

// Standard error is a text stream on Windows: its lines end in CR LF there.
std::string WithoutCarriageReturns(std::string text) {
  // std::remove moves the kept characters to the front and returns the new end; erase then cuts
  // the leftover tail, without which the length would not change.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Each spelling must print the same usage text and exit 0. The last one shows that --help wins
// even when the rest is a complete run command, so nothing is flown.
TEST(CommandLineTest, HelpVersionAndRunHelp) {
  const std::vector<std::vector<std::string>> asks = {{"--help"},
                                                      {"-h"},
                                                      {"help"},
                                                      {"run", "--help"},
                                                      {"run", Demo(), "--until", "1", "--help"}};
  for (const std::vector<std::string>& args : asks) {
    ProgramResult help = RunSim(args);
    EXPECT_EQ(help.status, 0) << args.back();
    // 31 is the length of the expected opening. Output shorter than that compares unequal, so the
    // check fails without throwing.
    EXPECT_EQ(help.out.compare(0, 31, "usage: veltrix-sim run SCENARIO"), 0) << help.out;
    // --data holds the class files too, which name each class's module.
    EXPECT_NE(help.out.find("--data DIR       where Config/, Meshes/ and Textures/ are"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  ProgramResult version = RunSim({"--version"});
  EXPECT_EQ(version.status, 0);
  // The 12 characters are the program name and the space after it; what follows, the version
  // itself, is left open so that a release does not break the test.
  EXPECT_EQ(version.out.compare(0, 12, "veltrix-sim "), 0) << version.out;
}

TEST(CommandLineTest, AValueFollowsItsOptionOrIsJoinedToIt) {
  std::string dir = ScratchDirForCurrentTest();
  // The scenario stands last here and right after `run` in the next call, so its position among
  // the options is covered too.
  ProgramResult joined = RunSim(
      {"run", "--until=0.5", "--dt=0.25", "--save=" + dir + "/joined.scn", "--quiet", Demo()});
  ASSERT_EQ(joined.status, 0) << joined.err;
  ProgramResult apart = RunSim({"run", Demo(), "--until", "0.5", "--dt", "0.25", "--save", dir + "/apart.scn"});
  ASSERT_EQ(apart.status, 0) << apart.err;
  // A flight of 0.5 s at 0.25 s a step takes 2 steps, which shows that both values were used. This
  // run goes without --quiet because the summary is what is read.
  EXPECT_NE(apart.out.find("flew 0.50 s in 2 steps"), std::string::npos) << apart.out;
  // Equal saves show that the joined and the separate spelling led to the same flight.
  EXPECT_EQ(ReadText(dir + "/joined.scn"), ReadText(dir + "/apart.scn"));
  // After -- a word is the scenario even when it starts with '-'.
  ProgramResult ended = RunSim({"run", "--until", "0.1", "--quiet", "--", Demo()});
  EXPECT_EQ(ended.status, 0) << ended.err;
  // The file does not exist, and that is the point: an error about opening it, and not about an
  // unknown option, shows that the word was taken as a path.
  ProgramResult dashed = RunSim({"run", "--quiet", "--", "-odd.scn"});
  EXPECT_EQ(dashed.status, 2);
  EXPECT_NE(dashed.err.find("-odd.scn: No such file or directory"), std::string::npos) << dashed.err;
}

// Every refusal has the same shape, so the table holds just the arguments and the part of the
// message that varies.
TEST(CommandLineTest, BadUsageIsOneLineAndAPointerToHelp) {
  std::string dir = ScratchDirForCurrentTest();
  struct Case {
    std::vector<std::string> args;
    // What stands between the `veltrix-sim: ` prefix and the end of the first line.
    std::string message;
  };
  // The number cases cover more than sign and zero: 1e999 is too large for a double, and 0x10 is a
  // hexadecimal form that the C library's strtod would accept. An empty value is refused alike as
  // `--save=` and as a separate empty argument.
  const Case cases[] = {
      {{}, "no command given"},
      {{"fly"}, "unknown command 'fly'"},
      {{"run"}, "run needs a SCENARIO (or --playback DIR)"},
      {{"run", Demo(), "--until"}, "--until needs a value"},
      {{"run", Demo(), "--save="}, "--save needs a value"},
      {{"run", Demo(), "--save", ""}, "--save needs a value"},
      {{"run", Demo(), "--dt", "-1"}, "--dt needs a positive number of seconds, not '-1'"},
      {{"run", Demo(), "--dt=0"}, "--dt needs a positive number of seconds, not '0'"},
      {{"run", Demo(), "--until", "abc"}, "--until needs a positive number of seconds, not 'abc'"},
      {{"run", Demo(), "--until", "1e999"}, "--until needs a positive number of seconds, not '1e999'"},
      {{"run", Demo(), "--until", "0x10"}, "--until needs a positive number of seconds, not '0x10'"},
      {{"run", Demo(), "--wobble"}, "unknown option '--wobble'"},
      {{"run", Demo(), "--wobble=3"}, "unknown option '--wobble'"},
      {{"run", Demo(), Demo()}, "more than one scenario given ('" + Demo() + "', '" + Demo() + "')"},
      {{"run", Demo(), "--until", "1", "--until", "2"}, "--until is given 2 times; give it once"},
      {{"run", Demo(), "--save", "a.scn", "--save=b.scn"}, "--save is given 2 times; give it once"},
      {{"run", Demo(), "--quiet", "--quiet"}, "--quiet is given 2 times; give it once"},
      {{"run", Demo(), "--quiet=yes"}, "--quiet takes no value"},
      {{"run", Demo(), "--save", "--quiet"},
       "--save needs a value, and '--quiet' is an option (a file of that name is ./--quiet)"},
      {{"run", Demo(), "--trace=-q"}, "--trace needs a value, and '-q' is an option (a file of that name is ./-q)"},
      {{"run", Demo(), "--until", "--quiet"},
       "--until needs a value, and '--quiet' is an option (a file of that name is ./--quiet)"},
      {{"run", Demo(), "--playback", dir},
       "give a SCENARIO or --playback DIR, not both: a replay starts from its recorded scenario"},
      {{"run", "--playback", dir, "--record", dir + "/rec"}, "--record and --playback cannot be combined"},
      {{"run", Demo(), "--partial"}, "--partial goes with --playback DIR"},
      {{"--help", "x"}, "--help takes no arguments"},
      {{"--version", "run", Demo()}, "--version takes no arguments"},
      {{"run", Demo(), "--", "b.scn"}, "more than one scenario given ('" + Demo() + "', 'b.scn')"},
      {{"run", "--until", "1", "/no/such/option/either.scn", "/x.scn"},
       "more than one scenario given ('/no/such/option/either.scn', '/x.scn')"},
      {{"run", Demo(), "--fps", "30", "--no-frames"}, "--fps and --no-frames cannot be combined: give one"},
      {{"help", "run"}, "help takes no arguments"},
      // A typo an edit or two from a word we know is named; a word far from all of them is not.
      {{"run", Demo(), "--untill", "3"}, "unknown option '--untill'; did you mean --until?"},
      {{"run", Demo(), "--no-frame"}, "unknown option '--no-frame'; did you mean --no-frames?"},
      {{"run", Demo(), "--pipeframes=x"}, "unknown option '--pipeframes'; did you mean --pipe-frames?"},
      {{"rnu", Demo()}, "unknown command 'rnu'; did you mean run?"},
      {{"--hepl"}, "unknown option '--hepl'; did you mean --help?"},
      {{"run", Demo(), "--dtt", "1"}, "unknown option '--dtt'; did you mean --dt?"},
      {{"run", Demo(), "--xy", "1"}, "unknown option '--xy'"},
      // live takes what applies to a flight without an end, and its own options.
      {{"live"}, "live needs a SCENARIO"},
      {{"live", Demo(), "--port"}, "--port needs a value"},
      {{"live", Demo(), "--port", "70000"}, "--port needs a port number 0..65535 (0 picks a free one), not '70000'"},
      {{"live", Demo(), "--port=-1"}, "--port needs a port number 0..65535 (0 picks a free one), not '-1'"},
      {{"live", Demo(), "--warp", "0"},
       "--warp needs a number of times real time from 0.001 to 10000, or max, not '0'"},
      {{"live", Demo(), "--warp", "1e-12"},
       "--warp needs a number of times real time from 0.001 to 10000, or max, not '1e-12'"},
      {{"live", Demo(), "--warp", "20000"},
       "--warp needs a number of times real time from 0.001 to 10000, or max, not '20000'"},
      {{"live", Demo(), "--until", "5"}, "--until does not apply to live: a live flight runs until it is stopped"},
      {{"live", Demo(), "--save", "x.scn"}, "--save does not apply to live: a live flight has no end to write it at"},
      {{"live", Demo(), "--no-frames"}, "--no-frames does not apply to live"},
      {{"run", Demo(), "--port", "1"}, "--port is an option of live, not of run"},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunSim(c.args);
    std::string err = WithoutCarriageReturns(r.err);
    EXPECT_EQ(r.status, 2) << c.message;
    // The whole text is compared, so an extra line, a second message or a lost pointer to help
    // fails as well as a wrong wording.
    EXPECT_EQ(err, "veltrix-sim: " + c.message + "\nsee veltrix-sim --help\n");
    EXPECT_EQ(r.out, "");
  }
  // Refused commands must leave nothing behind: no file named after the option that followed
  // --save, and no recording folder from the refused --record.
  EXPECT_FALSE(Exists(sim::ProgramDirectory() + "/--quiet"));
  EXPECT_FALSE(Exists(dir + "/rec"));
}

}  // namespace
}  // namespace vxtest
