// Suites of flights as a CI runner flies them (`veltrix-sim test`): one verdict and one JUnit file for
// passing, failing and broken flights, shards that together fly each flight once, flights judged
// across step lengths (a module whose pipe moves per frame fails, VELTRIX passes), and what is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"
#include "tests/fixtures/xml_reader.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace vxtest {
namespace {

// One craft of class VELTRIX with no state lines between its name and END, so expectations at t =
// 0, such as a LOCKED pump and 1080 kg of propellant, rest on the state the craft starts with when
// a scenario says nothing. The name Tanker-1 turns up again in the failure message that the first
// test looks for.
const char kOneTanker[] = "BEGIN_SHIPS\nTanker-1:VELTRIX\nEND\nEND_SHIPS\n";

// A scenario and its script beside it: the simplest flight a folder holds.
void WritePair(const std::string& dir, const std::string& name, const std::string& script) {
  // The shared stem is what joins the two files into a flight: with no .flight file beside them,
  // f0.scn and f0.inp are flown as "<dir>/f0".
  WriteText(dir + "/" + name + ".scn", kOneTanker);
  WriteText(dir + "/" + name + ".inp", script);
}

// Passing null removes the variable; on Windows an empty value given to _putenv_s does the same.
// The change is made to the test process itself and lasts until it is undone, so each caller must
// clear what it set before anything can leave the test early.
void SetVariable(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value ? value : "");
#else
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

// A flight's name as the suite gives it: its path with forward slashes, on every platform.
std::string Slashes(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

// A parse failure is recorded with EXPECT because the ASSERT macros can't be used in a function
// that returns a value. The caller therefore carries on with whatever was read into root.
XmlElement ReadJunit(const std::string& path) {
  XmlElement root;
  std::string error;
  EXPECT_TRUE(ParseXml(ReadText(path), &root, &error)) << error;
  return root;
}

// Names come back in document order, duplicates included. The first test compares that order, and
// the shard test counts repeats.
std::vector<std::string> SuiteNames(const XmlElement& root) {
  std::vector<std::string> names;
  for (const XmlElement& suite : root.children) names.push_back(suite.attributes.at("name"));
  return names;
}

// A passing, a failing and a broken flight (its script does not read).
std::string ThreeFlights() {
  std::string d = ScratchDir("suite");
  WritePair(d, "a-pass", "0 expect pump_state == LOCKED\n0..1 expect propellant_kg == 1080\n");
  // One failure; the sometime span holds once the key has deployed the pipe.
  WritePair(d, "b-fail", "0.5 key 25\n1 expect pump_state == LOCKED\n0..1 sometime pump_state == DEPLOY\n");
  WritePair(d, "c-broken", "1 bogus\n");
  // This .flight file names a pair that would also be a flight by its stem, yet the suite counts
  // it once: the tests expect three flights in this folder, not five.
  WriteText(d + "/a-pass.flight", "scenario = a-pass.scn\nscript = a-pass.inp\nuntil = 1\n");
  WriteText(d + "/b-fail.flight", "scenario = b-fail.scn\nscript = b-fail.inp\nuntil = 1\n");
  return d;
}

TEST(SuiteTest, PassingFailingAndBrokenFlightsGiveOneVerdictAndOneJunitFile) {
  const std::string d = ThreeFlights(), out = ScratchDir("out"), name = Slashes(d);
  const ProgramResult r = RunSim({"test", d, "-j", "2", "--junit", out + "/j.xml", "--summary-json", out + "/s.json"});
  // A failed expectation outranks an error in the exit status: the broken flight alone carries
  // status 2, as the JSON shows further down, but the suite ends with 3.
  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("FAIL  " + name + "/b-fail: "), std::string::npos) << r.err;
  // The 2 after the script's name is the script line of the expectation. The key at 0.5 s has
  // already taken the pump out of LOCKED by t = 1, hence the actual value DEPLOY.
  EXPECT_NE(r.err.find("b-fail.inp:2: t = 1 s, Tanker-1: expected pump_state == LOCKED, actual DEPLOY"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("ERROR " + name + "/c-broken: "), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("flights: 1 passed, 1 failed, 1 error(s), 0 not run"), std::string::npos) << r.out;

  const XmlElement root = ReadJunit(out + "/j.xml");
  EXPECT_EQ(root.name, "testsuites");
  // Two expectations in a-pass, two in b-fail and one error case standing for c-broken, whose
  // script gave no expectations to count: 2 + 2 + 1 = 5.
  EXPECT_EQ(root.attributes.at("tests"), "5");
  EXPECT_EQ(root.attributes.at("failures"), "1");
  EXPECT_EQ(root.attributes.at("errors"), "1");
  // The suites must come out in name order even though -j 2 lets two flights run at once. This
  // check also has to be fatal, since the code below indexes root.children[1] and [2].
  ASSERT_EQ(SuiteNames(root), (std::vector<std::string>{name + "/a-pass", name + "/b-fail", name + "/c-broken"}));
  const XmlElement& failing = root.children[1];
  // Properties: the inputs and their digests; then one case per expectation, named in line order.
  ASSERT_FALSE(failing.children.empty());
  EXPECT_EQ(failing.children[0].name, "properties");
  bool digest = false;
  for (const XmlElement& p : failing.children[0].children) digest |= p.attributes.at("name") == "script sha256";
  EXPECT_TRUE(digest);
  // The properties element plus one case for each of the two expectations.
  ASSERT_EQ(failing.children.size(), 3u);
  EXPECT_EQ(failing.children[1].attributes.at("name"), "b-fail.inp:002 pump_state == LOCKED");
  EXPECT_EQ(failing.children[2].attributes.at("name"), "b-fail.inp:003 sometime pump_state == DEPLOY");
  ASSERT_EQ(failing.children[1].children.size(), 1u);
  EXPECT_EQ(failing.children[1].children[0].name, "failure");
  // A case without child elements is one that passed; a failure or an error would be a child.
  EXPECT_TRUE(failing.children[2].children.empty());
  EXPECT_FALSE(failing.children[1].attributes.at("timestamp").empty());
  // The broken flight is an error case with the run's own message, not a missing suite.
  const XmlElement& broken = root.children[2];
  // Again the properties come first, so the single error case is at index 1.
  ASSERT_EQ(broken.children.size(), 2u);
  ASSERT_EQ(broken.children[1].children.size(), 1u);
  EXPECT_EQ(broken.children[1].children[0].name, "error");
  EXPECT_NE(broken.children[1].children[0].attributes.at("message").find("c-broken.inp:1: unknown event 'bogus'"),
            std::string::npos);

  const nlohmann::json doc = nlohmann::json::parse(ReadText(out + "/s.json"));
  EXPECT_EQ(doc["status"], 3);
  EXPECT_EQ(doc["counts"]["passed"], 1);
  EXPECT_EQ(doc["counts"]["failed"], 1);
  EXPECT_EQ(doc["counts"]["errors"], 1);
  ASSERT_EQ(doc["flights"].size(), 3u);
  // The flights array is in the same order as the suites, so index 1 is b-fail and index 2 is
  // c-broken.
  EXPECT_EQ(doc["flights"][1]["summary"]["expectations_failed"], 1);
  EXPECT_EQ(doc["flights"][2]["outcome"], "error");
  EXPECT_EQ(doc["flights"][2]["status"], 2);
  // A flight whose script did not read has no results to sum up, so its summary is null rather
  // than an object of zeros.
  EXPECT_TRUE(doc["flights"][2]["summary"].is_null());
}

TEST(SuiteTest, JunitFileReadsInJunitparser) {
#if defined(_WIN32)
  GTEST_SKIP() << "python3-junitparser is checked natively";
#else
  const char* chosen = std::getenv("VELTRIX_PYTHON");
  // An unset and an empty VELTRIX_PYTHON both fall back to the system interpreter.
  const std::string python = chosen && *chosen ? chosen : "/usr/bin/python3";
  // A trial import decides between testing and skipping, so a machine without the library reports
  // a skip, not a failure.
  if (std::system(("'" + python + "' -c 'import junitparser' >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << python << " cannot import junitparser (Debian's python3-junitparser): the JUnit file was NOT "
                 << "read by it";
  }
  const std::string d = ThreeFlights(), out = ScratchDir("out");
  ASSERT_EQ(RunSim({"test", d, "--junit", out + "/j.xml"}).status, 3);
  WriteText(out + "/read.py",
            "import sys, junitparser\n"
            "xml = junitparser.JUnitXml.fromfile(sys.argv[1])\n"
            "kinds = [type(r).__name__ for s in xml for c in s for r in c.result]\n"
            "props = [p.name for s in xml for p in s.properties()]\n"
            "print(len(list(xml)), sum(1 for s in xml for c in s), kinds.count('Failure'), kinds.count('Error'),\n"
            "      'script sha256' in props)\n");
  const std::string said = out + "/said.txt";
  // Standard error goes into the same file as the output, so a Python traceback appears in the
  // failure message through ReadText(said).
  ASSERT_EQ(std::system(("'" + python + "' " + out + "/read.py " + out + "/j.xml >" + said + " 2>&1").c_str()), 0)
      << ReadText(said);
  // Three suites, five cases, one Failure, one Error, and the digest property found: the same
  // totals that the first test reads with the project's own parser.
  EXPECT_EQ(ReadText(said), "3 5 1 1 True\n");
#endif
}

// A flight far longer than a test waits: 100,000,000 steps of a craft set turning, which no step skips.
void WriteSlowFlight(const std::string& dir) {
  WriteText(dir + "/slow.scn", kOneTanker);
  // There is no expect line here, so in a JUnit file this flight adds only the one error case it
  // gets when it is cut short.
  WriteText(dir + "/slow.inp", "0 thrust pitchup 1\n0.5 thrust pitchup 0\n");
  WriteText(dir + "/slow.flight", "scenario = slow.scn\nscript = slow.inp\nuntil = 1000000000\ndt = 10\n");
}

// Seven flights, so shards of three are uneven.
std::string SevenFlights() {
  std::string d = ScratchDir("seven");
  for (int i = 0; i < 7; ++i) WritePair(d, "f" + std::to_string(i), "0 expect pump_state == LOCKED\n");
  return d;
}

TEST(SuiteTest, ThreeShardsFlyEveryFlightOnceByOptionAndByEitherEnvironment) {
  const std::string d = SevenFlights(), out = ScratchDir("out");
  struct Way {
    const char* what;
    const char* index_variable;
    const char* total_variable;
    int first;  // the first shard's index as that way counts
  };
  const Way ways[] = {{"--shard", nullptr, nullptr, 1},
                      {"GoogleTest's", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", 0},
                      {"Bazel's", "TEST_SHARD_INDEX", "TEST_TOTAL_SHARDS", 0}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // A multiset keeps repeats: a flight flown by two shards would give a size of 8 and a count of
    // 2, which a plain set would hide.
    std::multiset<std::string> flown;
    // The path includes the name of the way, so a file touched under GoogleTest's variables can't
    // satisfy the check for Bazel's.
    const std::string status_file = out + "/shard-status-" + std::to_string(way.first) + way.what;
    for (int k = 0; k < 3; ++k) {
      const std::string junit = out + "/j" + std::to_string(k) + ".xml";
      std::vector<std::string> args = {"test", d, "--junit", junit};
      // A null variable name marks the way that uses the command-line option.
      if (!way.index_variable) {
        // The option counts from 1, so k = 0, 1, 2 becomes 1/3, 2/3, 3/3, while the environment
        // variables below take k as it is.
        args.insert(args.end(), {"--shard", std::to_string(k + 1) + "/3"});
      } else {
        SetVariable(way.index_variable, std::to_string(k).c_str());
        SetVariable(way.total_variable, "3");
        SetVariable("TEST_SHARD_STATUS_FILE", status_file.c_str());
      }
      const ProgramResult r = RunSim(args);
      // The variables are cleared before the ASSERT below, which returns from the test on failure
      // and would otherwise leave them set for later tests in this process.
      if (way.index_variable) {
        SetVariable(way.index_variable, nullptr);
        SetVariable(way.total_variable, nullptr);
        SetVariable("TEST_SHARD_STATUS_FILE", nullptr);
      }
      ASSERT_EQ(r.status, 0) << r.err;
      for (const std::string& name : SuiteNames(ReadJunit(junit))) flown.insert(name);
    }
    // The total shows that nothing was flown twice or added; the loop below then shows that each
    // of the seven names is there exactly once.
    ASSERT_EQ(flown.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(flown.count(Slashes(d) + "/f" + std::to_string(i)), 1u) << i;
    if (way.index_variable) {
      EXPECT_TRUE(Exists(status_file)) << "TEST_SHARD_STATUS_FILE not touched";
    }
  }
}

TEST(SuiteTest, StepLengthsCatchAPipeThatMovesPerFrameAndPassVeltrix) {
  const std::string d = ScratchDir("steps");
  // The probe's class, in a data folder of its own; its module beside the tests.
  ASSERT_TRUE(sim::MakeDirectories(d + "/data/Config/Vessels"));
  // Module gives only a bare name; the flight file's modules line points at the folder of the test
  // programs, where frame_probe is looked for.
  WriteText(d + "/data/Config/Vessels/FRAMEPROBE.cfg", "ClassName = FRAMEPROBE\nModule = frame_probe\n");
  WriteText(d + "/probe.scn", "BEGIN_SHIPS\nProbe-1:FRAMEPROBE\nEND\nEND_SHIPS\n");
  // Both flights share these limits, so the different verdicts come from the modules and not from
  // the tolerances.
  const std::string tolerances = "tol pipe_anim = 1e-9\ntol pipe_pos = 0.0001\n";
  WriteText(d + "/probe.flight",
            "scenario = probe.scn\nuntil = 2\nmodules = " + sim::ProgramDirectory() + "\ndata = data\n" + tolerances);
  // VELTRIX's pipe deploying over the same seconds, its step lengths in its flight file.
  WriteText(d + "/veltrix.scn", kOneTanker);
  // The expectation is checked at 2 s, the end of the flight, when the pipe set moving at 0.5 s
  // must still be in DEPLOY at every step length.
  WriteText(d + "/veltrix.inp", "0.5 key 25\n2 expect pump_state == DEPLOY\n");
  WriteText(d + "/veltrix.flight",
            "scenario = veltrix.scn\nscript = veltrix.inp\nuntil = 2\ndt = 0.005, 0.02, 0.05\n" + tolerances);

  const ProgramResult veltrix = RunSim({"test", d + "/veltrix.flight"});
  EXPECT_EQ(veltrix.status, 0) << veltrix.err;
  // One flight file with three step lengths counts as three flights.
  EXPECT_NE(veltrix.out.find("flights: 3 passed, 0 failed"), std::string::npos) << veltrix.out;

  // Each step length alone flies the probe well; compared, they differ.
  EXPECT_EQ(RunSim({"test", d + "/probe.flight", "--dt", "0.02"}).status, 0);
  const std::string junit = d + "/j.xml";
  // The first step length listed, 0.005, is the one the others are compared with, as the message
  // below shows.
  const ProgramResult probe = RunSim({"test", d + "/probe.flight", "--dt", "0.005,0.02,0.05", "--junit", junit});
  EXPECT_EQ(probe.status, 3) << probe.err;
  EXPECT_NE(probe.err.find("probe dt=0.05: dt 0.05 against dt 0.005: pipe_anim differs"), std::string::npos)
      << probe.err;
  // Only pipe_anim may exceed its tolerance; a reported difference in pipe_pos would mean the
  // probe no longer isolates the one effect.
  EXPECT_EQ(probe.err.find("pipe_pos differs"), std::string::npos) << probe.err;
  const XmlElement root = ReadJunit(junit);
  EXPECT_EQ(root.attributes.at("failures"), "2");  // dt 0.02 and 0.05, each against 0.005
}

TEST(SuiteTest, SelectingListingStoppingEarlyAndRequiringExpectations) {
  const std::string d = ThreeFlights(), out = ScratchDir("out");
  // --list flies nothing; -k selects flights and single expectations by name, in any case.
  ProgramResult r = RunSim({"test", d, "--list", "-k", "SOMETIME"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string listed = r.out;
  // std::remove only moves the kept characters forward and returns the new end; erase then cuts
  // off the leftover tail.
  listed.erase(std::remove(listed.begin(), listed.end(), '\r'), listed.end());  // Windows' text-mode line ends
  EXPECT_EQ(listed, Slashes(d) + "/b-fail\n  b-fail.inp:003 sometime pump_state == DEPLOY\n");
  r = RunSim({"test", d, "-k", "sometime", "--junit", out + "/k.xml"});
  EXPECT_EQ(r.status, 0) << r.err;  // the failing expectation was not selected
  XmlElement root = ReadJunit(out + "/k.xml");
  // Only the sometime expectation became a case. The broken flight was not selected either, or the
  // status above could not be 0.
  EXPECT_EQ(root.attributes.at("tests"), "1");

  // --fail-fast at one a time: the first failure ends the suite, the rest are skipped cases.
  r = RunSim({"test", d, "-j", "1", "--fail-fast", "-k", "-", "--junit", out + "/f.xml"});
  // The pattern "-" occurs in all three flight names, so the whole folder is selected. a-pass
  // passes, b-fail fails and ends the suite, and c-broken is never started, which is why no error
  // is counted below.
  EXPECT_EQ(r.status, 3) << r.err;
  root = ReadJunit(out + "/f.xml");
  EXPECT_EQ(root.attributes.at("skipped"), "1");
  EXPECT_NE(r.out.find("1 passed, 1 failed, 0 error(s), 1 not run"), std::string::npos) << r.out;

  // A flight without expectations: a warning, or an error when they are required.
  const std::string bare = ScratchDir("bare");
  // The script does something but expects nothing, so the flight runs to its end without a verdict
  // to give.
  WritePair(bare, "quiet", "0.5 key 25\n");
  r = RunSim({"test", bare});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + Slashes(bare) + "/quiet: the flight has no expectations"), std::string::npos)
      << r.err;
  r = RunSim({"test", bare, "--require-expectations"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("no expectations (--require-expectations)"), std::string::npos) << r.err;
}

TEST(SuiteTest, AFlightThatHangsIsEndedByItsTimeoutAsAnError) {
  const std::string d = ScratchDir("slow"), out = ScratchDir("out");
  WriteSlowFlight(d);
  const ProgramResult r = RunSim({"test", d, "--timeout", "0.5", "--junit", out + "/j.xml"});
  // A timeout gives status 1, distinct from 2 for input that can't be used and 3 for a failed
  // expectation.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("timed out after 0.5 s"), std::string::npos) << r.err;
  const XmlElement root = ReadJunit(out + "/j.xml");
  EXPECT_EQ(root.attributes.at("errors"), "1");
}

#if !defined(_WIN32)
TEST(SuiteTest, AStoppedSuiteStopsItsFlightsAndStillWritesItsJunitFile) {
  const std::string d = ScratchDir("stop"), out = ScratchDir("out");
  WritePair(d, "quick", "0 expect pump_state == LOCKED\n");
  WriteSlowFlight(d);
  // SIGTERM once the quick flight is done and the slow one is in the air.
  const std::string command = "'" + sim::ProgramDirectory() + "/veltrix-sim' test '" + d + "' --junit '" + out +
                              "/j.xml' >'" + out + "/out.txt' 2>'" + out + "/err.txt' & pid=$!; sleep 1; kill -TERM " +
                              "$pid; wait $pid";
  // The shell puts the suite in the background to learn its process id, signals it after a second
  // and then waits, so the status of wait becomes the shell's own. The quick flight has to finish
  // within that second.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  // 143 is 128 + 15, the usual shell value for a program ended by SIGTERM.
  EXPECT_EQ(WEXITSTATUS(raw), 143) << ReadText(out + "/err.txt");
  const XmlElement root = ReadJunit(out + "/j.xml");
  // One passed case from quick and one error case for the interrupted slow flight.
  EXPECT_EQ(root.attributes.at("tests"), "2");
  EXPECT_EQ(root.attributes.at("errors"), "1");
  EXPECT_NE(ReadText(out + "/err.txt").find("slow: stopped: the suite was stopped by SIGTERM"), std::string::npos);
}
#endif

TEST(SuiteTest, BadInputIsOneLineAndStatusTwoWithNothingFlown) {
  const std::string d = ScratchDir("bad"), empty = ScratchDir("empty"), out = ScratchDir("out");
  WritePair(d, "ok", "0 expect pump_state == LOCKED\n");
  const std::string odd = ScratchDir("odd");
  WriteText(odd + "/odd.flight", "scenario = x.scn\ncolour = red\n");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // Each case pairs arguments with a piece of the message they must give. In the --dt case the
  // good 0.02 comes first, so the message has to name the bad element of the list. In the -j case
  // the short and long spellings count as one option given twice.
  const Case cases[] = {
      {{"test", empty}, empty + ": no flights here"},
      {{"test", d + "/nothere"}, d + "/nothere: No such file or directory"},
      {{"test", odd}, "odd.flight:2: unknown key 'colour'"},
      {{"test", d, "--shard", "3/2"}, "--shard needs K/N"},
      {{"test", d, "--shard", "0/0"}, "--shard needs K/N"},
      {{"test", d, "-j", "0"}, "-j needs a number of flights at a time"},
      {{"test", d, "--dt", "0.02,-1"}, "step length '-1' is not a positive number"},
      {{"test", d, "--bogus"}, "unknown option '--bogus'"},
      {{"test", d, "--fail-fats"}, "unknown option '--fail-fats'; did you mean --fail-fast?"},
      {{"test", d, "--quiet=yes"}, "--quiet takes no value"},
      {{"test", d, "-j", "2", "--jobs", "3"}, "-j is given 2 times; give it once"},
      {{"test", d, "--timeout"}, "--timeout needs a value"},
      {{"test"}, "test needs a PATH"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Appending --junit also sharpens two cases: --timeout is now followed by another option,
    // which must not be taken as its value, and a bare "test" still has no PATH although more
    // arguments follow.
    args.insert(args.end(), {"--junit", out + "/j.xml"});
    const ProgramResult r = RunSim(args);
    SCOPED_TRACE(c.said);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // One line saying what is wrong (a usage error adds where help is).
    std::size_t lines = 0;
    // Steps from one line start to the next and counts the lines that don't begin with "see ". For
    // "a\nsee b\n" it visits offsets 0 and 2, counts only the first and stops at 8, the size.
    for (std::size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1) {
      if (r.err.compare(at, 4, "see ") != 0) ++lines;
      // Text without a final newline must leave here: find would return npos, and npos + 1 wraps
      // to 0, starting the count over without end.
      if (r.err.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(lines, 1u) << r.err;
    // All cases share this path and none may create it, so nothing has to be deleted between them.
    EXPECT_FALSE(Exists(out + "/j.xml")) << "something was flown";
  }
  // These indices count from 0, so a total of 2 allows only 0 and 1.
  SetVariable("GTEST_SHARD_INDEX", "3");
  SetVariable("GTEST_TOTAL_SHARDS", "2");
  const ProgramResult r = RunSim({"test", d});
  SetVariable("GTEST_SHARD_INDEX", nullptr);
  SetVariable("GTEST_TOTAL_SHARDS", nullptr);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("GTEST_SHARD_INDEX=3 and GTEST_TOTAL_SHARDS=2 are no shard"), std::string::npos) << r.err;
}

TEST(SuiteTest, TheBundledFlightsAreASuiteThatPasses) {
  const ProgramResult r = RunSim({"test", sim::ProgramDirectory() + "/flights", "--require-expectations"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  // The count is tied to the bundled folder: adding a flight there, or another step length to one
  // of them, means changing the 3.
  EXPECT_NE(r.out.find("flights: 3 passed, 0 failed, 0 error(s), 0 not run"), std::string::npos) << r.out;
}

TEST(SuiteTest, RunWritesAnErrorCaseForAFlightThatCannotRun) {
  const std::string d = ScratchDir("run");
  WritePair(d, "broken", "1 bogus\n");
  const ProgramResult r = RunSim({"run", d + "/broken.scn", "--script", d + "/broken.inp", "--junit", d + "/j.xml"});
  EXPECT_EQ(r.status, 2) << r.err;
  const XmlElement root = ReadJunit(d + "/j.xml");
  EXPECT_EQ(root.attributes.at("errors"), "1");
  ASSERT_EQ(root.children.size(), 1u);
  // The error case is the last child of the suite, so back() finds it whatever comes before it.
  const XmlElement& error_case = root.children[0].children.back();
  ASSERT_EQ(error_case.children.size(), 1u);
  EXPECT_EQ(error_case.children[0].name, "error");
  EXPECT_NE(error_case.children[0].attributes.at("message").find("broken.inp:1: unknown event 'bogus'"),
            std::string::npos);
  // Never onto an input: a JUnit file named like the script leaves the script alone.
  const std::string script = ReadText(d + "/broken.inp");
  EXPECT_EQ(RunSim({"run", d + "/broken.scn", "--script", d + "/broken.inp", "--junit", d + "/broken.inp"}).status, 2);
  EXPECT_EQ(ReadText(d + "/broken.inp"), script);
}

}  // namespace
}  // namespace vxtest
