// `veltrix-sim diff` as CI runs it: traces equal, within tolerance, beyond it and mismatched; saves and
// recordings; and what it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "sim/cli/diff_command.h"
#include "sim/judge/diff.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

// What the program printed, with the line ends Windows' text mode gives standard output made plain.
std::string Plain(std::string text) {
  // The parameter is a copy, so failure messages can still print the output as it came.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

const char kHeader[] = "t,vessel,att_x_deg,mass_kg,docked_to\n";
const std::string kTrace = std::string(kHeader) +
                           "0,A,0,1480,\n"
                           "0,\"B,2\",0,1480,\n"
                           "0.02,A,0.5,1479.5,\n"
                           "0.02,\"B,2\",0.25,1480,A\n";

// The paths of the two files handed to diff, not their contents.
struct Pair {
  std::string a, b;
};

// The files are named a and b plus the extension, so a second call with the same folder and
// extension overwrites the first pair, while another extension puts a new pair beside it.
Pair Write(const std::string& dir, const std::string& a, const std::string& b, const char* ext = ".csv") {
  Pair p{dir + "/a" + ext, dir + "/b" + ext};
  WriteText(p.a, a);
  WriteText(p.b, b);
  return p;
}

// Changes the first occurrence and leaves later ones, so `from` has to be long enough to pick out
// the intended row.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A pattern that is not there fails the test, as the case would otherwise compare unedited text.
  // It cannot be an ASSERT, which needs a function returning void.
  EXPECT_NE(at, std::string::npos) << from;
  // Without this guard, replacing at npos would throw std::out_of_range.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Exit status 0 means the traces agree and 1 that they differ; tolerances move a case from one to
// the other. The original trace is a.csv, and b.csv is the edited copy.
TEST(DiffTest, TracesEqualWithinAndBeyondTolerance) {
  struct Case {
    const char* what;
    std::string b;
    std::vector<std::string> options;
    int status;
    // Every one of these must occur in standard output. DIR stands for the case's scratch folder,
    // whose path is known only at run time.
    std::vector<std::string> said;
  };
  // Off by 1e-13 in a single field: beyond the default tolerance of 0, but inside an absolute
  // 1e-12. It is also inside `0:1e-12`, no absolute part and a relative one, since 1e-12 of 0.5 is
  // 5e-13.
  const std::string nudged = Replace(kTrace, "0.02,A,0.5,", "0.02,A,0.5000000000001,");
  // `1480.000` equals `1480` as a number but not as bytes, so that case agrees without the words
  // byte for byte. Where a column has its own tolerance, --default-tol does not loosen it: mass_kg
  // is off by 0.1 and passes under 1, while att_x_deg is off by 1e-13 and fails under 0. No
  // tolerance, however large, makes two different names agree, or text agree with a number.
  const Case cases[] = {
      {"byte for byte", kTrace, {}, 0, {"agree: 4 rows, 5 columns, byte for byte"}},
      {"the same numbers written otherwise",
       Replace(kTrace, "0,A,0,1480,", "0.0,A,0e0,1480.000,"),
       {},
       0,
       {"within the tolerances"}},
      {"a last digit, within the default",
       nudged,
       {"--default-tol", "1e-12"},
       0,
       {"agree: 4 rows, 5 columns within the tolerances", "att_x_deg               0 of 4 rows beyond 1e-12"}},
      {"a last digit, within a relative tolerance", nudged, {"--tol=att_x_deg=0:1e-12"}, 0, {"agree"}},
      {"a last digit, exact by default",
       nudged,
       {},
       1,
       {"differ in 1 of 4 rows",
        "first difference: DIR/a.csv:4 and DIR/b.csv:4 (t = 0.02, vessel A), column att_x_deg: "
        "0.5 and 0.5000000000001 (difference 1e-13, tolerance 0)",
        "att_x_deg               1 of 4 rows beyond 0; largest difference 1e-13"}},
      {"a column's own tolerance wins",
       Replace(nudged, "1479.5", "1479.6"),
       {"--default-tol", "1", "--tol", "att_x_deg=0"},
       1,
       {"differ in 1 of 4 rows", "column att_x_deg",
        "mass_kg                 0 of 4 rows beyond 1; largest difference 0.1"}},
      {"a name",
       Replace(kTrace, "0.25,1480,A", "0.25,1480,C"),
       {"--default-tol", "1"},
       1,
       {"column docked_to: A and C", "docked_to               1 of 4 rows beyond 1"}},
      {"text against a number",
       Replace(kTrace, "0.25,1480,", "0.25,lots,"),
       {"--default-tol", "1e9"},
       1,
       {"column mass_kg: 1480 and lots"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index names its folder, so cases do not share files. The subtraction needs c to
    // be a reference into the array; a copy would have an unrelated address.
    const std::string dir = ScratchDir(std::to_string(&c - cases));
    const Pair p = Write(dir, kTrace, c.b);
    std::vector<std::string> args = {"diff", p.a, p.b};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Taken by value, because the next line edits it.
    for (std::string said : c.said) {
      // Each turn replaces one DIR, and a message naming both files needs two. The search restarts
      // at the front, so the loop ends only when the path put in holds no DIR itself.
      for (std::size_t at; (at = said.find("DIR")) != std::string::npos;) said.replace(at, 3, dir);
      EXPECT_NE(Plain(r.out).find(said), std::string::npos) << said << "\n" << r.out;
    }
  }
}

// A name holding a line break is one field over two lines, as the trace writes it; a difference names the
// line its record starts on.
TEST(DiffTest, ANameOverTwoLinesIsOneField) {
  const std::string a = std::string(kHeader) + "0,\"B\n2\",0,1480,\n0.02,\"B\n2\",0.5,1480,\"B\n2\"\n";
  Pair p = Write(ScratchDir("same"), a, a);
  ProgramResult r = RunSim({"diff", p.a, p.b});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(Plain(r.out).find("agree: 2 rows, 5 columns, byte for byte"), std::string::npos) << r.out;
  const std::string dir = ScratchDir("other");
  p = Write(dir, a, Replace(a, "0.5,", "0.6,"));
  r = RunSim({"diff", p.a, p.b});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // The report repeats the vessel's name with its line break, so the text searched for holds one
  // too and has to be matched after Plain.
  EXPECT_NE(Plain(r.out).find(dir + "/a.csv:4 and " + dir + "/b.csv:4 (t = 0.02, vessel B\n2)"), std::string::npos)
      << r.out;
}

// Status 2 keeps traces that cannot be compared apart from status 1, traces that were compared and
// differ, so that a CI job can tell a broken input from a changed result.
TEST(DiffTest, TracesThatCannotBeComparedExitTwoSayingWhy) {
  struct Case {
    const char* what;
    std::string b;
    std::vector<std::string> options;
    std::string said;  // on standard error
  };
  const Case cases[] = {
      {"headers",
       Replace(kTrace, "mass_kg", "mass"),
       {},
       "the headers differ at column 4 ('mass_kg' in the first, "
       "'mass' in the second)"},
      {"a column more in the header",
       Replace(kTrace, "docked_to\n", "docked_to,x\n"),
       {},
       "the headers differ at column 6 (nothing in the first, 'x' in the second)"},
      {"a field more in a row",
       Replace(kTrace, "0,A,0,1480,\n", "0,A,0,1480,,x\n"),
       {},
       "b.csv:2: 6 fields, the header has 5"},
      {"an unterminated quote", Replace(kTrace, "0.02,A,", "0.02,\"A,"), {}, "b.csv:4: not well-formed CSV"},
      {"a malformed header", Replace(kTrace, "t,vessel,", "t,vessel,\""), {}, "b.csv:1: not well-formed CSV"},
      {"rows that do not pair",
       Replace(kTrace, "0.02,A,", "0.04,A,"),
       {},
       "a.csv:4 (t = 0.02, vessel A) and DIR/b.csv:4 (t = 0.04, vessel A): the rows do not pair up on (t, vessel)"},
      {"a row less",
       kTrace.substr(0, kTrace.rfind("0.02,\"B")),
       {},
       "a.csv:5: a row the other trace (3 rows) does not have"},
      {"a tolerance for no column",
       kTrace,
       {"--tol", "att=1"},
       "--tol names column 'att', which the traces do not have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir(std::to_string(&c - cases));
    const Pair p = Write(dir, kTrace, c.b);
    std::vector<std::string> args = {"diff", p.a, p.b};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << r.out;
    std::string said = c.said;
    for (std::size_t at; (at = said.find("DIR")) != std::string::npos;) said.replace(at, 3, dir);
    // Standard error is searched as it came, since none of these messages spans a line break.
    EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
  }
}

// Covers the values for which plain subtraction would give the wrong answer or none, and the
// columns left out of the comparison.
TEST(DiffTest, AnglesOnTheCircleNaNAsNaNAndIgnoredColumns) {
  struct Case {
    const char* what;
    std::string b;
    std::vector<std::string> options;
    int status;
    std::string said;
  };
  // For an angle the difference is the short way round. 0.5 and 360.5 are 360 apart, which is 0 on
  // the circle; 0.5 and -359 are 359.5 apart, which is 0.5, still beyond 0.4. The same 360 in
  // mass_kg stays 360. NaN against a number is beyond any tolerance given here, even 1e9. Ignored
  // columns are listed in the trace's order, not the order of the options: docked_to is given
  // first but printed last.
  const Case cases[] = {
      {"-180 and 180 are one attitude",
       Replace(kTrace, "0.02,A,0.5,", "0.02,A,360.5,"),
       {},
       0,
       "att_x_deg               0 of 4 rows beyond 0; largest difference 0 (on the circle)"},
      {"the short way round",
       Replace(kTrace, "0.02,A,0.5,", "0.02,A,-359.0,"),
       {"--tol", "att_x_deg=0.4"},
       1,
       "(difference 0.5, tolerance 0.4)"},
      {"a non-angle is not wrapped",
       Replace(kTrace, "0.02,A,0.5,1479.5", "0.02,A,0.5,1839.5"),
       {},
       1,
       "(difference 360, tolerance 0)"},
      {"a NaN against a number",
       Replace(kTrace, "0.02,A,0.5,1479.5", "0.02,A,0.5,nan"),
       {"--default-tol", "1e9"},
       1,
       "column mass_kg: 1479.5 and nan (difference NaN, tolerance 1e+09)\nby column:\n"
       "  mass_kg                 1 of 4 rows beyond 1e+09; largest difference NaN"},
      {"an ignored column",
       Replace(kTrace, "0.25,1480,A", "0.25,1480,C"),
       {"--ignore", "docked_to"},
       0,
       "agree: 4 rows, 4 columns (ignored: docked_to), byte for byte"},
      {"an ignored column, the rest differ",
       Replace(kTrace, "0.25,1480,A", "0.5,1480,C"),
       {"--ignore=docked_to", "--ignore", "mass_kg"},
       1,
       "differ in 1 of 4 rows (ignored: mass_kg, docked_to)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = ScratchDir(std::to_string(&c - cases));
    const Pair p = Write(dir, kTrace, c.b);
    std::vector<std::string> args = {"diff", p.a, p.b};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(Plain(r.out).find(c.said), std::string::npos) << c.said << "\n" << r.out;
  }
}

TEST(DiffTest, JsonForTools) {
  const std::string dir = ScratchDirForCurrentTest();
  // One row gets two differences: the angle is off by 0.25 on the circle (360 - 359.75), beyond
  // its 0.1, and the mass is NaN. Hence one differing row below, but a count in two columns.
  const Pair p = Write(dir, kTrace, Replace(kTrace, "0.02,A,0.5,1479.5", "0.02,A,-359.25,nan"));
  ProgramResult r = RunSim({"diff", p.a, p.b, "--json", "--ignore", "docked_to", "--tol", "att_x_deg=0.1"});
  EXPECT_EQ(r.status, 1) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["kind"], "traces");
  EXPECT_EQ(j["agree"], false);
  EXPECT_EQ(j["rows"], 4);
  EXPECT_EQ(j["differing_rows"], 1);
  const nlohmann::json& first = j["first_difference"];
  EXPECT_EQ(first["line_a"], 4);
  // Both columns differ in this row; the one further left is named.
  EXPECT_EQ(first["column"], "att_x_deg");
  // The value is a string with the text as the file has it, while the difference is a number.
  EXPECT_EQ(first["value_b"], "-359.25");
  EXPECT_DOUBLE_EQ(first["difference"].get<double>(), 0.25);
  // An ASSERT, because the next lines index into the array and a const json object does not check
  // its bounds. The ignored column is still listed, so there are 5 and not 4.
  ASSERT_EQ(j["columns"].size(), 5u);
  EXPECT_EQ(j["columns"][2]["angle"], true);
  EXPECT_EQ(j["columns"][3]["name"], "mass_kg");
  // JSON has no NaN, so the difference is written as null; rows_beyond still counts the row.
  EXPECT_TRUE(j["columns"][3]["largest_difference"].is_null()) << "a NaN difference";
  EXPECT_EQ(j["columns"][3]["rows_beyond"], 1);
  EXPECT_EQ(j["columns"][4]["ignored"], true);

  // Bytes that are not UTF-8 are shown replaced: the JSON still parses.
  const Pair odd = Write(dir, kTrace, Replace(kTrace, "0.25,1480,A", "0.25,1480,\xff"));
  ProgramResult replaced = RunSim({"diff", odd.a, odd.b, "--json"});
  EXPECT_EQ(replaced.status, 1) << replaced.err;
  // The byte 0xFF cannot occur in UTF-8. These three bytes are U+FFFD, the replacement character.
  EXPECT_EQ(nlohmann::json::parse(replaced.out)["first_difference"]["value_b"], "\xEF\xBF\xBD");

  // Saves are compared as text, so the report has a list of files with line and word in place of
  // rows and columns.
  const Pair saves = Write(dir, "A 1\nB 2\n", "A 1\nB 3\n", ".scn");
  ProgramResult text = RunSim({"diff", saves.a, saves.b, "--json"});
  EXPECT_EQ(text.status, 1) << text.err;
  const nlohmann::json t = nlohmann::json::parse(text.out);
  EXPECT_EQ(t["kind"], "text");
  ASSERT_EQ(t["files"].size(), 1u);
  EXPECT_EQ(t["files"][0]["first_difference"]["line"], 2);
  EXPECT_EQ(t["files"][0]["first_difference"]["word_b"], "3");
}

// What diff reads streams: a file that is not text, or never ends, is refused at once, naming it.
TEST(DiffTest, InputsThatAreNotTextAreRefusedAtOnce) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string long_line = std::string(kHeader) + "0,A," + std::string((1 << 20) + 10, '1') + ",1480,\n";
  struct Case {
    const char* what;
    std::string a;  // against a good trace, or itself when it is not one
    std::string said;
  };
  // The NUL is added as std::string(1, '\0') because a literal converted to a string would end at
  // it. The save case leaves out which file is named, since both files hold the byte.
  const Case cases[] = {
      {"a line past 1 MB", long_line, "a.csv:2: a line longer than 1 MB: not text"},
      {"a NUL byte", std::string(kHeader) + "0,A,0,14" + std::string(1, '\0') + "80,\n",
       "a.csv:2: not text: a NUL byte"},
      {"a NUL byte in a save", "BEGIN_SHIPS\nA:VELTRIX\n" + std::string(1, '\0') + "\n",
       ".csv:3: not text: a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = ScratchDir(std::to_string(&c - cases));
    // A trace begins with the `t` of its header. A save begins otherwise and is paired with
    // itself, so that the two files are of one kind and the refusal is about the byte.
    const Pair p = Write(run, c.a, c.a[0] == 't' ? kTrace : c.a);
    // The good trace goes first and the bad file second, so the refusal has to come from reading
    // the second argument.
    ProgramResult r = RunSim({"diff", p.b, p.a});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
  }
#if !defined(_WIN32)
  // A pipe without a writer, and a device that never ends, are not read at all.
  const std::string fifo = dir + "/fifo.csv";
  // Opening a pipe for reading waits until a writer comes, so a diff that opened this one in the
  // usual way would hang here and not fail.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteText(dir + "/t.csv", kTrace);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    ProgramResult r = RunSim({"diff", dir + "/t.csv", path});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_NE(r.err.find(path + ": is not a regular file"), std::string::npos) << r.err;
  }
#endif
}

// Most cases use files that are equal, so exit status 2 can come only from the arguments.
TEST(DiffTest, BadUsageExitsTwo) {
  const std::string dir = ScratchDirForCurrentTest();
  const Pair p = Write(dir, kTrace, kTrace);
  // The other extension keeps these beside the traces in the same folder.
  const Pair saves = Write(dir, "A 1\n", "A 1\n", ".scn");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // The messages are parts of what is printed, enough to tell one refusal from another. --tol and
  // --ignore may be repeated for different columns but not for the same one, nor may both name one
  // column, whereas --json and --default-tol may be given once.
  const Case cases[] = {
      {{"diff", p.a}, "diff needs two files or two recordings, A and B"},
      {{"diff", p.a, p.b, p.b}, "diff needs two files or two recordings, A and B"},
      {{"diff", p.a, p.b, "--tol", "t"}, "--tol needs COLUMN=ABS or COLUMN=ABS:REL, numbers >= 0, not 't'"},
      {{"diff", p.a, p.b, "--tol", "t=-1"}, "numbers >= 0, not 't=-1'"},
      {{"diff", p.a, p.b, "--tol", "t=1", "--tol", "t=2"}, "--tol gives column 't' twice"},
      {{"diff", p.a, p.b, "--default-tol", "1:x"}, "--default-tol needs ABS or ABS:REL, numbers >= 0, not '1:x'"},
      {{"diff", p.a, p.b, "--default-tol"}, "--default-tol needs a value"},
      {{"diff", p.a, p.b, "--ignore", "--json"}, "--ignore needs a value, and '--json' is an option"},
      {{"diff", p.a, p.b, "--exact"}, "unknown option '--exact'"},
      {{"diff", p.a, p.b, "--ignore", "vessel"}, "--ignore cannot take 'vessel': the rows are paired on t and vessel"},
      {{"diff", p.a, p.b, "--ignore", "x"}, "--ignore names column 'x', which the traces do not have"},
      {{"diff", p.a, p.b, "--ignore", "mass_kg", "--ignore=mass_kg"}, "--ignore gives column 'mass_kg' twice"},
      {{"diff", p.a, p.b, "--ignore", "mass_kg", "--tol=mass_kg=1"}, "--tol and --ignore both name column 'mass_kg'"},
      {{"diff", p.a, p.b, "--json", "--json"}, "--json is given 2 times; give it once"},
      {{"diff", p.a, p.b, "--defualt-tol", "1"}, "unknown option '--defualt-tol'; did you mean --default-tol?"},
      {{"diff", p.a, p.b, "--default-tol", "1", "--default-tol=2"}, "--default-tol is given 2 times; give it once"},
      {{"diff", p.a, p.b, "--tol="}, "--tol needs a value"},
      {{"diff", "--", p.a, "-b.csv"}, "-b.csv: No such file or directory"},  // after --, a path may start with '-'
      {{"diff", p.a, saves.a}, "is a trace and"},
      {{"diff", p.a, dir}, "are not the same kind: a recording is a folder"},
      {{"diff", saves.a, saves.b, "--tol", "t=1"},
       "--tol COLUMN and --ignore are for traces; saves and recordings take --default-tol"},
      {{"diff", p.a, dir + "/missing.csv"}, dir + "/missing.csv: No such file or directory"},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunSim(c.args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
  }
  ProgramResult help = RunSim({"diff", "--help"});
  EXPECT_EQ(help.status, 0);
  // Help is compared in full with the constant the program is built from, so a change to the
  // wording needs no edit here.
  EXPECT_EQ(Plain(help.out), sim::kDiffUsage);
}

TEST(DiffTest, SavesAndRecordingsLineByLineNumbersWithinTheDefaultTolerance) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string save = "BEGIN_SHIPS\nA:VELTRIX\n  POS 1.5 2 3\n  PIPE 1 1.0000\nEND\nEND_SHIPS\n";
  struct Case {
    std::string b;
    std::vector<std::string> options;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {save, {}, 0, "agree byte for byte"},
      {Replace(save, "1.5 2 3", "1.5000001 2 3"), {"--default-tol", "1e-6"}, 0, "agree within the tolerance"},
      {Replace(save, "1.5 2 3", "1.5000001 2 3"),
       {},
       1,
       "differ in 1 line(s) (6 and 6 lines)\nfirst difference: line 3, word 2: '1.5' in"},
      {Replace(save, "PIPE 1 1.0000", "PIPE 3 1.0000"), {"--default-tol", "2"}, 0, "agree within the tolerance"},
      {Replace(save, "  PIPE 1 1.0000\n", ""),
       {"--default-tol", "1"},
       1,
       "first difference: line 4, word 1: 'PIPE' in"},
      {save + "extra\n", {}, 1, "(6 and 7 lines)\nfirst difference: line 7, word 1: nothing in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b);
    const std::string run = ScratchDir(std::to_string(&c - cases));
    const Pair p = Write(run, save, c.b, ".scn");
    std::vector<std::string> args = {"diff", p.a, p.b};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(Plain(r.out).find(c.said), std::string::npos) << c.said << "\n" << r.out;
  }

  // Recordings: folders, every file of each compared.
  for (const char* rec : {"/rec-a", "/rec-b"}) {
    // rec + 1 steps past the slash, so the folder is named rec-a while the paths below can append
    // rec to dir as it is.
    ScratchDir(rec + 1);
    WriteText(dir + rec + "/scenario.scn", save);
    WriteText(dir + rec + "/events.log", "veltrix-recording 1 dt 0.02\n5 Tanker-1 PUMP 1\nend complete 6\n");
    WriteText(dir + rec + "/inputs.log", "veltrix-recording 1 dt 0.02\nend complete 6\n");
  }
  ProgramResult same = RunSim({"diff", dir + "/rec-a", dir + "/rec-b"});
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_NE(same.out.find("events.log and " + dir + "/rec-b/events.log agree byte for byte"), std::string::npos);
  // Only this file changes, in one line, so the checks that follow can tell a report for each file
  // from one verdict on the folder.
  WriteText(dir + "/rec-b/events.log", "veltrix-recording 1 dt 0.02\n5 Tanker-1 PUMP 0\nend complete 6\n");
  ProgramResult changed = RunSim({"diff", dir + "/rec-a", dir + "/rec-b"});
  EXPECT_EQ(changed.status, 1) << changed.out << changed.err;
  EXPECT_NE(changed.out.find("events.log differ in 1 line(s)"), std::string::npos) << changed.out;
  // The files after the first difference are still compared and reported.
  EXPECT_NE(changed.out.find("inputs.log agree byte for byte"), std::string::npos) << changed.out;
  // The parent folder has no scenario.scn of its own, so it is not a recording. That is status 2,
  // not a difference.
  ProgramResult incomplete = RunSim({"diff", dir + "/rec-a", dir});
  EXPECT_EQ(incomplete.status, 2);
  EXPECT_NE(incomplete.err.find(dir + "/scenario.scn"), std::string::npos) << incomplete.err;
}

// Flies one script correctly and two with a small mistake, then checks that the tolerances loose
// enough for the motion still let diff report each mistake.
TEST(DiffTest, TheWindowsComparisonsToleranceCatchesAWrongThrusterAndAPumpOneStepLate) {
  // The tolerances scripts/compare-windows.sh gives: the motion within its measured ABS:REL, the rest exact.
  std::vector<std::string> tolerances;
  for (const char* axis : {"x", "y", "z"}) {
    // The % stands for the axis: with y the first entry becomes `pos_y_m=1e-7:1e-9`, an absolute
    // and a relative part. Three axes by four columns give 12 --tol options; columns not named
    // here keep the default of 0.
    for (const char* column :
         {"pos_%_m=1e-7:1e-9", "vel_%_m_s=1e-9:1e-8", "att_%_deg=1e-4", "vrot_%_deg_s=1e-10:1e-10"}) {
      std::string tolerance = column;
      tolerance.replace(tolerance.find('%'), 1, axis);
      tolerances.insert(tolerances.end(), {"--tol", tolerance});
    }
  }
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/one.scn", "BEGIN_SHIPS\nTanker-1:VELTRIX\nEND\nEND_SHIPS\n");
  struct Flight {
    const char* name;
    const char* script;
    const char* first;  // in the report: the first difference's column
    const char* also;   // and a column counted
  };
  // The right flight has to come first, since the others are compared with its trace. Two seconds
  // at 0.02 s a step give 101 rows, counting t = 0. The thruster fires from 0.5 to 0.6 s, which is
  // 5 rows. A pump key one step late, at 1.02 s, leaves pipe_pos behind in the 50 rows from 1.02
  // to 2 s.
  const Flight flights[] = {
      {"right", "0.5 thrust pitchup 1\n0.6 thrust pitchup 0\n1 key 25\n", nullptr, nullptr},
      {"wrong-thruster", "0.5 thrust pitchdown 1\n0.6 thrust pitchdown 0\n1 key 25\n", "column att_x_deg",
       "\n  level_pitchup           5 of 101 rows beyond 0"},
      {"pump-late", "0.5 thrust pitchup 1\n0.6 thrust pitchup 0\n1.02 key 25\n", "column pump_state",
       "\n  pipe_pos               50 of 101 rows beyond 0"},
  };
  for (const Flight& f : flights) {
    WriteText(dir + "/" + f.name + ".inp", f.script);
    ProgramResult r = RunSim({"run", dir + "/one.scn", "--script", dir + "/" + f.name + ".inp", "--until", "2",
                              "--quiet", "--trace", dir + "/" + f.name + ".csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The reference flight has nothing to be compared with, and its null strings must not reach
    // find() below.
    if (!f.first) continue;
    std::vector<std::string> args = {"diff", dir + "/right.csv", dir + "/" + f.name + ".csv"};
    args.insert(args.end(), tolerances.begin(), tolerances.end());
    ProgramResult diff = RunSim(args);
    EXPECT_EQ(diff.status, 1) << f.name << "\n" << diff.out;
    EXPECT_NE(Plain(diff.out).find(f.first), std::string::npos) << f.name << "\n" << diff.out;
    // The leading line break in the text ties the match to the start of a line in the table of
    // columns.
    EXPECT_NE(Plain(diff.out).find(f.also), std::string::npos) << f.name << "\n" << diff.out;
  }
}

}  // namespace
}  // namespace vxtest
