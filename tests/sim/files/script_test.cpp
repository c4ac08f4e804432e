/*
 * Checks how script text becomes events and expectations, and which exact message refused text
 * gives. Two tables carry the single-line cases: a good line is compared field by field with an
 * event built by small helpers, while a bad line must give its whole message and leave the
 * caller's script alone. The tests between and after them cover what one line cannot show, such as
 * line numbers, the order of times, shared words, very long lines and NUL bytes. The stream test
 * takes ParseScript's outcome as its reference and expects the same from Feed calls closed by
 * Finish. The last test goes through real files with ReadScriptFile.
 */
#include "sim/files/script.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <string>

#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// A label rather than a file to open: the tests that use it pass their text directly and expect
// this path back in script.path and at the head of messages, as in "run.vxs:3: key needs a CODE".
const char kPath[] = "run.vxs";

// Turns a table label into a test name, since GoogleTest takes letters, digits and underscores
// there: "click-at U a word" becomes "click_at_U_a_word". Names within one suite must be unique,
// so two labels that differ just in punctuation or blanks would collide.
std::string NameOf(const char* what) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char other than EOF, which a byte
  // above 127 can be where char is signed.
  for (const char* c = what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// Compares the event's fields one by one, including those its kind has no use for, so a value that
// strays into the wrong field shows up. Numbers are compared exactly, not within a tolerance: the
// table's decimals must read as the very doubles the compiler makes of them.
void ExpectSameEvent(const ScriptEvent& want, const ScriptEvent& got) {
  EXPECT_EQ(got.line, want.line);
  EXPECT_EQ(got.time, want.time);
  // The sign needs its own check because -0.0 == 0.0 holds, so the comparison of values above
  // would let a negative zero through.
  EXPECT_EQ(std::signbit(got.time), std::signbit(want.time));  // "-0" reads as plain 0
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.vessel, want.vessel);
  EXPECT_EQ(got.code, want.code);
  EXPECT_EQ(got.down, want.down);
  EXPECT_EQ(got.event, want.event);
  EXPECT_EQ(got.u, want.u);
  EXPECT_EQ(got.v, want.v);
  EXPECT_EQ(got.level, want.level);
  // The same for the level: "6 thrust back -0" must give a plain 0, and the equality above cannot
  // tell the two zeros apart.
  EXPECT_EQ(std::signbit(got.level), std::signbit(want.level));
  EXPECT_EQ(got.text, want.text);
}

// ------------------------------------------------------------------------------------- good lines

struct GoodLine {
  // Names the case twice: NameOf makes the test's name from it, and PrintTo shows it in failure
  // output.
  const char* what;
  std::string text;
  // Compared by ExpectSameEvent in full, so fields the helpers leave alone must keep ScriptEvent's
  // defaults in the parsed event too.
  ScriptEvent want;  // line 1 unless set
};

// The base of the other helpers: it sets the line, time, code, down flag and vessel, and they then
// change the kind and add their own fields. An empty vessel stands for a line without @VESSEL. The
// down flag starts as true, and the word "up" on a key line makes it false.
ScriptEvent Key(double time, int code, bool down = true, const char* vessel = "") {
  ScriptEvent e;
  e.line = 1;
  e.time = time;
  e.kind = ScriptEventKind::kKey;
  e.code = code;
  e.down = down;
  e.vessel = vessel;
  return e;
}

// The area id travels in code, the field that holds the key code for a key event. The event's
// default of 1 is what a line without a third word must read as: "4 click 7" equals Click(4, 7,
// 1).
ScriptEvent Click(double time, int area, int event = 1, const char* vessel = "") {
  ScriptEvent e = Key(time, area, true, vessel);
  e.kind = ScriptEventKind::kClick;
  e.event = event;
  return e;
}

// The position goes in u and v, so code stays 0 and down stays true, and the parsed event must
// match in those as well.
ScriptEvent ClickAt(double time, double u, double v, const char* vessel = "") {
  ScriptEvent e = Key(time, 0, true, vessel);
  e.kind = ScriptEventKind::kClickAt;
  e.u = u;
  e.v = v;
  return e;
}

// The group's number goes in code however the line names it: "pitchdown" must arrive as 4,
// "YawRight" as 6 and "back" as 14.
ScriptEvent Thrust(double time, int group, double level, const char* vessel = "") {
  ScriptEvent e = Key(time, group, true, vessel);
  e.kind = ScriptEventKind::kThrust;
  e.level = level;
  return e;
}

// For focus and save, whose operand is text. There is no vessel argument because both refuse an
// @VESSEL prefix; the name that focus takes is stored in text, not in vessel.
ScriptEvent WithText(ScriptEventKind kind, double time, const std::string& text) {
  ScriptEvent e = Key(time, 0);
  e.kind = kind;
  e.text = text;
  return e;
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// GoodLine. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const GoodLine& good, std::ostream* os) { *os << good.what; }

class ParseScriptReads : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ParseScriptReads, OneEvent) {
  const GoodLine& good = GetParam();
  Script script;
  std::string error;
  // Asserted, like the size below, because a failed parse leaves no event to look at and events[0]
  // would then read past the end of an empty list.
  ASSERT_TRUE(ParseScript(good.text, kPath, &script, &error)) << error;
  EXPECT_EQ(script.path, kPath);
  ASSERT_EQ(script.events.size(), 1u);
  ExpectSameEvent(good.want, script.events[0]);
}

// Many rows sit on a limit or at a choice between two readings. "010" must be 10, not octal 8;
// INT_MAX and INT_MIN are the last areas accepted; group 14 is the highest. A save line loses its
// outer blanks and its comment but keeps inner blanks and tabs. The byte order mark is a literal
// of its own because a hex escape takes in every hex digit after it: joined to "2 key 3", the last
// escape would swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseScriptReads,
    ::testing::Values(GoodLine{"key pressed", "0 key 30", Key(0, 30)},
                      GoodLine{"key released", "1.5 key 30 up", Key(1.5, 30, false)},
                      GoodLine{"key hex lower", "2 key 0x1e", Key(2, 30)},
                      GoodLine{"key hex upper", "2 key 0XFF", Key(2, 255)}, GoodLine{"key zero", "2 key 0", Key(2, 0)},
                      GoodLine{"key leading zeros are decimal", "2 key 010", Key(2, 10)},
                      GoodLine{"key for a named vessel", "3 @Tug-2 key 57 up", Key(3, 57, false, "Tug-2")},
                      GoodLine{"click defaults to left press", "4 click 7", Click(4, 7)},
                      GoodLine{"click with event", "4 click 7 4", Click(4, 7, 4)},
                      GoodLine{"click with hex event", "4 click 7 0x10", Click(4, 7, 16)},
                      GoodLine{"click event zero", "4 click 7 0", Click(4, 7, 0)},
                      GoodLine{"click negative area", "4 click -12", Click(4, -12)},
                      GoodLine{"click area with plus", "4 click +12", Click(4, 12)},
                      GoodLine{"click area int max", "4 click 2147483647", Click(4, INT_MAX)},
                      GoodLine{"click area int min", "4 click -2147483648", Click(4, INT_MIN)},
                      GoodLine{"click event int max", "4 click 1 2147483647", Click(4, 1, INT_MAX)},
                      GoodLine{"click for a named vessel", "4 @B click 3 2", Click(4, 3, 2, "B")},
                      GoodLine{"click-at", "5 click-at 120 -3.25", ClickAt(5, 120, -3.25)},
                      GoodLine{"click-at exponents", "5 @A click-at 1e2 +2.5E-1", ClickAt(5, 100, 0.25, "A")},
                      GoodLine{"thrust by number", "6 thrust 3 0.5", Thrust(6, 3, 0.5)},
                      GoodLine{"thrust by last number", "6 thrust 14 1", Thrust(6, 14, 1)},
                      GoodLine{"thrust by name", "6 thrust pitchdown 0", Thrust(6, 4, 0)},
                      GoodLine{"thrust by name any case", "6 @A thrust YawRight 1.0", Thrust(6, 6, 1, "A")},
                      GoodLine{"thrust minus zero level", "6 thrust back -0", Thrust(6, 14, 0)},
                      GoodLine{"focus", "7 focus Tug-2", WithText(ScriptEventKind::kFocus, 7, "Tug-2")},
                      GoodLine{"save", "8 save out/run.scn", WithText(ScriptEventKind::kSave, 8, "out/run.scn")},
                      GoodLine{"save keeps inner blanks", "8 save  my runs/a\tb.scn  ",
                               WithText(ScriptEventKind::kSave, 8, "my runs/a\tb.scn")},
                      GoodLine{"save keeps a Windows path", "8 save C:\\Runs\\a.scn",
                               WithText(ScriptEventKind::kSave, 8, "C:\\Runs\\a.scn")},
                      GoodLine{"save stops at a comment", "8 save a.scn # not part of it",
                               WithText(ScriptEventKind::kSave, 8, "a.scn")},
                      GoodLine{"time with plus and exponent", "+1.5e1 key 1", Key(15, 1)},
                      GoodLine{"time minus zero", "-0 key 1", Key(0, 1)},
                      GoodLine{"time without leading digit", ".5 key 1", Key(0.5, 1)},
                      GoodLine{"tabs and many blanks", "\t 2 \t\tkey\t 3 \t up \t", Key(2, 3, false)},
                      GoodLine{"CRLF", "2 key 3 up\r\n", Key(2, 3, false)},
                      GoodLine{"comment glued to the event", "2 key 3#pressed", Key(2, 3)},
                      GoodLine{"comment after up", "2 key 3 up # released", Key(2, 3, false)},
                      GoodLine{"byte order mark",
                               "\xEF\xBB\xBF"
                               "2 key 3",
                               Key(2, 3)}),
    [](const ::testing::TestParamInfo<GoodLine>& info) { return NameOf(info.param.what); });

TEST(ParseScript, ReadsAFileOfEventsInOrderWithTheirLines) {
  const std::string text =
      "# warm-up\n"
      "\n"
      "0    key 0x39          # space\r\n"
      "0    key 0x39 up\n"
      "   \t  # only a comment\n"
      "1.5  @Tug thrust bankleft 0.25\n"
      "1.5  click 12\n"
      "2    focus Tug\n"
      "10   save end.scn";  // no newline at the end
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(text, kPath, &script, &error)) << error;
  ASSERT_EQ(script.events.size(), 6u);
  const int lines[] = {3, 4, 6, 7, 8, 9};
  const ScriptEventKind kinds[] = {ScriptEventKind::kKey,   ScriptEventKind::kKey,   ScriptEventKind::kThrust,
                                   ScriptEventKind::kClick, ScriptEventKind::kFocus, ScriptEventKind::kSave};
  // The two arrays run in step with script.events; the size asserted above keeps the index within
  // all three.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(script.events[i].line, lines[i]) << i;
    EXPECT_EQ(script.events[i].kind, kinds[i]) << i;
  }
  EXPECT_TRUE(script.events[0].down);
  EXPECT_FALSE(script.events[1].down);
  EXPECT_EQ(script.events[2].vessel, "Tug");
  // The name "bankleft" stands for group 7.
  EXPECT_EQ(script.events[2].code, 7);
  EXPECT_EQ(script.events[3].vessel, "");
  EXPECT_EQ(script.events[5].text, "end.scn");
}

TEST(ParseScript, EmptyAndCommentOnlyTextsHoldNoEvents) {
  for (const char* text : {"", "\n\n", "# nothing\r\n  \t\n#"}) {
    Script script;
    // Put in beforehand so that the list is not empty to begin with: a successful parse must
    // replace what the script held, and one that merely appended would leave this event behind.
    script.events.emplace_back();
    std::string error;
    ASSERT_TRUE(ParseScript(text, kPath, &script, &error)) << error;
    EXPECT_TRUE(script.events.empty());
    EXPECT_EQ(script.path, kPath);
  }
}

TEST(ParseScript, TimesMayRepeatButNotGoBack) {
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("1 key 1\n2 key 2\n2 key 3\n2.0 key 4\n", kPath, &script, &error)) << error;
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[3].code, 4);

  EXPECT_FALSE(ParseScript("0 key 1\n2 key 2\n# later\n1.5 key 3\n", kPath, &script, &error));
  EXPECT_EQ(error, "run.vxs:4: time 1.5 is earlier than the event before it (2)");
  // Both times are quoted as written, and the order is checked before the rest of the line.
  EXPECT_FALSE(ParseScript("2e0 key 1\n1 key\n", kPath, &script, &error));
  EXPECT_EQ(error, "run.vxs:2: time 1 is earlier than the event before it (2e0)");
}

// Expectations have a list of their own and take no part in the order of events. The one at time
// 12 stands between events at 5 and 6; if its time counted, "6 key 26" would be refused as earlier
// than 12.
TEST(ParseScript, ExpectationsStandAnywhereAndKeepWhatIsWritten) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("5 key 25\n"
                  "12 @Tanker-1 expect pump_state == READY\n"  // before an earlier event: no order
                  "6 key 26\n"
                  "0..4.5 expect propellant_kg >= 1080 within 0.5 # a comment\n"
                  "3 expect docked_to != \"\"\n",
                  kPath, &script, &error))
      << error;
  ASSERT_EQ(script.events.size(), 2u);
  ASSERT_EQ(script.expectations.size(), 3u);
  const ScriptExpectation& point = script.expectations[0];
  EXPECT_EQ(point.line, 2);
  // A single time fills both ends, so from equals to, and the span flag is what tells this apart
  // from T1..T2.
  EXPECT_EQ(point.from, 12);
  EXPECT_EQ(point.to, 12);
  EXPECT_FALSE(point.span);
  EXPECT_EQ(point.vessel, "Tanker-1");
  EXPECT_EQ(point.column, "pump_state");
  EXPECT_EQ(point.op, ExpectOp::kEq);
  // The value is kept as written text, whether it is a word or a number: READY here, and "1080"
  // further down.
  EXPECT_EQ(point.value, "READY");
  EXPECT_FALSE(point.has_tolerance);
  const ScriptExpectation& span = script.expectations[1];
  EXPECT_EQ(span.line, 4);
  EXPECT_TRUE(span.span);
  EXPECT_EQ(span.from, 0);
  EXPECT_EQ(span.to, 4.5);
  EXPECT_EQ(span.vessel, "");
  EXPECT_EQ(span.op, ExpectOp::kGe);
  EXPECT_EQ(span.value, "1080");
  EXPECT_TRUE(span.has_tolerance);
  EXPECT_EQ(span.tolerance, 0.5);
  EXPECT_EQ(script.expectations[2].op, ExpectOp::kNe);
  // An empty value is written as two quote characters and stays so: the stored text is those two
  // characters, not an empty string.
  EXPECT_EQ(script.expectations[2].value, "\"\"");
  // A round trip over the operators: the text ExpectOpText gives must parse back to the same
  // operator. This would catch a spelling changed in one place and not in the other.
  for (ExpectOp op : {ExpectOp::kEq, ExpectOp::kNe, ExpectOp::kLt, ExpectOp::kLe, ExpectOp::kGt, ExpectOp::kGe}) {
    ASSERT_TRUE(ParseScript(std::string("1 expect t ") + ExpectOpText(op) + " 1\n", kPath, &script, &error));
    EXPECT_EQ(script.expectations.at(0).op, op);
  }
}

// Each expectation's words are held once for the whole list: more of them than are tried first, in turn,
// read back as each line wrote them, tolerances as the numbers they were.
TEST(ParseScript, ExpectationsHoldTheirWordsOnceAndReadBackAsWritten) {
  // The arrays are read with one common index k, so entry k of each belongs to the same line. An
  // empty tolerance or vessel means that the line leaves that part out.
  const char* const columns[] = {"t", "pipe_pos", "pump_state", "mass_kg", "docked_to", "att_x_deg"};
  const char* const values[] = {"1", "+2", "READY", "1e3", "\"\"", "-0"};
  const char* const tolerances[] = {"", "0.5", "-0", "+1e-3", "", "7"};
  const char* const vessels[] = {"", "A", "B", "", "C", "D"};
  std::string text;
  for (int i = 0; i < 30; ++i) {
    // Steps through the six rows backwards: i = 0, 1, 2, 3, 4, 5 gives k = 0, 5, 4, 3, 2, 1, then
    // starts again. Thirty lines thus use each row five times, never twice running, so finding a
    // word again cannot rest on it being the one just stored.
    const int k = (i * 5) % 6;
    // For i = 1, k is 5 and the line is "1 @D expect att_x_deg == -0 within 7"; for i = 0 it is "0
    // expect t == 1", with neither vessel nor tolerance.
    text += std::to_string(i) + " " + (*vessels[k] ? std::string("@") + vessels[k] + " " : "") + "expect " +
            columns[k] + " == " + values[k] + (*tolerances[k] ? std::string(" within ") + tolerances[k] : "") + "\n";
  }
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(text, kPath, &script, &error)) << error;
  ASSERT_EQ(script.expectations.size(), 30u);
  // The bound is one empty word, six columns, six values, four vessels and four tolerances, 21 in
  // all. It does not grow with the number of lines, so a list that stored words anew for each of
  // the 30 lines would exceed it.
  EXPECT_LE(script.expectations.words().size(), 1u + 6 + 6 + 4 + 4);
  // What the tolerances must read as, by the same index k: "-0" becomes 0, "+1e-3" becomes 0.001,
  // and a missing one is also 0.
  const double numbers[] = {0, 0.5, 0, 1e-3, 0, 7};
  int i = 0;
  for (const ScriptExpectation& e : script.expectations) {
    // Must be the same formula as in the loop that wrote the text, or the checks below would look
    // at the wrong row.
    const int k = (i * 5) % 6;
    SCOPED_TRACE(i);
    EXPECT_EQ(e.line, i + 1);
    EXPECT_EQ(e.from, i);
    EXPECT_EQ(e.vessel, vessels[k]);
    EXPECT_EQ(e.column, columns[k]);
    EXPECT_EQ(e.value, values[k]);
    // The flag is needed beside the number because 0 is ambiguous: row 0 has no tolerance and row
    // 2 has "-0", yet both hold the number 0.
    EXPECT_EQ(e.has_tolerance, *tolerances[k] != 0);
    EXPECT_EQ(e.tolerance, numbers[k]);
    // As with times and levels, "-0" has to lose its sign, which the equality above cannot show.
    EXPECT_FALSE(std::signbit(e.tolerance));
    ++i;
  }
}

TEST(ParseScript, LinesOfAnyLength) {
  const std::string blanks(100000, ' ');
  const std::string file = "runs/" + std::string(70000, 'x') + ".scn";
  const std::string name(5000, 'N');
  const std::string text = blanks + "1" + blanks + "key 5\n" + "2 save " + file + blanks + "\n" + "3 focus " + name +
                           "\n" + "4 key 6 " + std::string(100000, '#') + "\n";
  Script script;
  std::string error;
  // The message is shortened for output because errors quote the offending word in full, which
  // here could be tens of thousands of characters.
  ASSERT_TRUE(ParseScript(text, kPath, &script, &error)) << error.substr(0, 200);
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[0].code, 5);
  EXPECT_EQ(script.events[1].text, file);
  EXPECT_EQ(script.events[2].text, name);
  EXPECT_EQ(script.events[3].line, 4);

  const std::string long_token(80000, 'z');
  EXPECT_FALSE(ParseScript("1 key 5\n" + blanks + "2 focus A " + long_token, kPath, &script, &error));
  // The quoted word is not shortened either: all 80000 characters must be in the message.
  EXPECT_EQ(error, "run.vxs:2: extra argument '" + long_token + "' for focus");
}

// -------------------------------------------------------------------------------------- bad lines

struct BadLine {
  const char* what;
  // The whole script, not just the bad line; most rows put kBefore in front of it, and those that
  // test the order of times or which error wins bring their own lines.
  std::string text;
  const char* message;  // whole, after "PATH:"
};

void PrintTo(const BadLine& bad, std::ostream* os) { *os << bad.what; }

class ParseScriptRejects : public ::testing::TestWithParam<BadLine> {};

// The expected message is compared whole, so a change to the parser's wording has to be made in
// the table as well. The path and a colon are added here: a row's "3: key needs a CODE" is checked
// as "run.vxs:3: key needs a CODE".
TEST_P(ParseScriptRejects, WithPathLineAndReason) {
  const BadLine& bad = GetParam();
  Script script;
  // The script starts with a path and an event that the table's texts do not produce. Their good
  // lines give key code 1, so finding code 9 afterwards shows that the lines read before the error
  // were not stored either.
  script.path = "kept";
  script.events.push_back(Key(9, 9));
  std::string error;
  EXPECT_FALSE(ParseScript(bad.text, kPath, &script, &error));
  EXPECT_EQ(error, std::string(kPath) + ":" + bad.message);
  // A failed parse leaves the script as it was.
  EXPECT_EQ(script.path, "kept");
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.events[0].code, 9);
}

// Two good lines first, so the bad one is line 3 and its neighbours do not hide it.
const std::string kBefore = "# start\n0 key 1\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ParseScriptRejects,
    ::testing::Values(
        BadLine{"time a word", kBefore + "soon key 1\n", "3: time 'soon' is not a finite non-negative number"},
        BadLine{"time negative", kBefore + "-1 key 1\n", "3: time '-1' is not a finite non-negative number"},
        BadLine{"time infinite", kBefore + "inf key 1\n", "3: time 'inf' is not a finite non-negative number"},
        BadLine{"time nan", kBefore + "nan key 1\n", "3: time 'nan' is not a finite non-negative number"},
        BadLine{"time beyond double", kBefore + "1e999 key 1\n", "3: time '1e999' is not a finite non-negative number"},
        BadLine{"time with unit", kBefore + "2s key 1\n", "3: time '2s' is not a finite non-negative number"},
        BadLine{"time hex", kBefore + "0x10 key 1\n", "3: time '0x10' is not a finite non-negative number"},
        BadLine{"time two signs", kBefore + "+-1 key 1\n", "3: time '+-1' is not a finite non-negative number"},
        BadLine{"time only a sign", kBefore + "+ key 1\n", "3: time '+' is not a finite non-negative number"},
        BadLine{"time with comma", kBefore + "1,5 key 1\n", "3: time '1,5' is not a finite non-negative number"},
        BadLine{"time earlier", "5 key 1\n\n4.5 key 1\n", "3: time 4.5 is earlier than the event before it (5)"},
        BadLine{"only a time", kBefore + "2 # nothing\n", "3: missing event after the time"},
        BadLine{"only a time and vessel", kBefore + "2 @A\n", "3: missing event after the time"},
        BadLine{"unknown event", kBefore + "2 press 1\n",
                "3: unknown event 'press' (expected key, click, click-at, thrust, focus, save, expect or sometime)"},
        BadLine{"event word in capitals", kBefore + "2 KEY 1\n",
                "3: unknown event 'KEY' (expected key, click, click-at, thrust, focus, save, expect or sometime)"},
        BadLine{"at with empty name", kBefore + "2 @ key 1\n", "3: '@' without a vessel name"},
        BadLine{"vessel name with colon", kBefore + "2 @A:B key 1\n",
                "3: invalid vessel name 'A:B' (no ':', '@' or control characters)"},
        BadLine{"vessel name with at", kBefore + "2 @@A key 1\n",
                "3: invalid vessel name '@A' (no ':', '@' or control characters)"},
        BadLine{"vessel name with control byte", kBefore + "2 @A\x01 key 1\n",
                "3: invalid vessel name 'A\x01' (no ':', '@' or control characters)"},
        BadLine{"key without code", kBefore + "2 key\n", "3: key needs a CODE"},
        BadLine{"key code too big", kBefore + "2 key 256\n",
                "3: key code '256' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code hex too big", kBefore + "2 key 0x100\n",
                "3: key code '0x100' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code negative", kBefore + "2 key -1\n",
                "3: key code '-1' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code with plus", kBefore + "2 key +1\n",
                "3: key code '+1' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code hex negative", kBefore + "2 key 0x-1\n",
                "3: key code '0x-1' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code hex minus zero", kBefore + "2 key 0x-0\n",
                "3: key code '0x-0' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"click event hex minus zero", kBefore + "2 click 1 0x-0\n",
                "3: mouse event '0x-0' is not a non-negative integer"},
        BadLine{"key code bare 0x", kBefore + "2 key 0x\n",
                "3: key code '0x' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code fraction", kBefore + "2 key 1.0\n",
                "3: key code '1.0' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code huge", kBefore + "2 key 99999999999999999999999\n",
                "3: key code '99999999999999999999999' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"key code a word", kBefore + "2 key A\n",
                "3: key code 'A' is not an integer 0..255 (decimal or 0x hex)"},
        BadLine{"up misspelt", kBefore + "2 key 1 upp\n", "3: expected 'up' after the key code, got 'upp'"},
        BadLine{"up in capitals", kBefore + "2 key 1 UP\n", "3: expected 'up' after the key code, got 'UP'"},
        BadLine{"key extra after up", kBefore + "2 key 1 up up\n", "3: extra argument 'up' for key"},
        BadLine{"click without area", kBefore + "2 click\n", "3: click needs an AREA id"},
        BadLine{"click area a word", kBefore + "2 click door\n", "3: area id 'door' is not an integer in int range"},
        BadLine{"click area above int", kBefore + "2 click 2147483648\n",
                "3: area id '2147483648' is not an integer in int range"},
        BadLine{"click area below int", kBefore + "2 click -2147483649\n",
                "3: area id '-2147483649' is not an integer in int range"},
        BadLine{"click area hex", kBefore + "2 click 0x10\n", "3: area id '0x10' is not an integer in int range"},
        BadLine{"click area two signs", kBefore + "2 click +-1\n", "3: area id '+-1' is not an integer in int range"},
        BadLine{"click event negative", kBefore + "2 click 1 -1\n",
                "3: mouse event '-1' is not a non-negative integer"},
        BadLine{"click event above int", kBefore + "2 click 1 0x80000000\n",
                "3: mouse event '0x80000000' is not a non-negative integer"},
        BadLine{"click event a word", kBefore + "2 click 1 left\n",
                "3: mouse event 'left' is not a non-negative integer"},
        BadLine{"click extra", kBefore + "2 click 1 1 1\n", "3: extra argument '1' for click"},
        BadLine{"click-at without arguments", kBefore + "2 click-at\n", "3: click-at needs U and V"},
        BadLine{"click-at without V", kBefore + "2 click-at 1\n", "3: click-at needs U and V"},
        BadLine{"click-at U a word", kBefore + "2 click-at x 1\n", "3: U 'x' is not a finite number"},
        BadLine{"click-at V infinite", kBefore + "2 click-at 1 -inf\n", "3: V '-inf' is not a finite number"},
        BadLine{"click-at V nan", kBefore + "2 click-at 1 nan\n", "3: V 'nan' is not a finite number"},
        BadLine{"click-at extra", kBefore + "2 click-at 1 2 3\n", "3: extra argument '3' for click-at"},
        BadLine{"thrust without arguments", kBefore + "2 thrust\n", "3: thrust needs a GROUP and a LEVEL"},
        BadLine{"thrust without level", kBefore + "2 thrust up\n", "3: thrust needs a GROUP and a LEVEL"},
        BadLine{"thrust group 2", kBefore + "2 thrust 2 1\n",
                "3: thruster group '2' is neither 3..14 nor a group name (pitchup ... back)"},
        BadLine{"thrust group 15", kBefore + "2 thrust 15 1\n",
                "3: thruster group '15' is neither 3..14 nor a group name (pitchup ... back)"},
        BadLine{"thrust group unknown name", kBefore + "2 thrust main 1\n",
                "3: thruster group 'main' is neither 3..14 nor a group name (pitchup ... back)"},
        BadLine{"thrust level above 1", kBefore + "2 thrust up 1.01\n", "3: level '1.01' is not a number 0..1"},
        BadLine{"thrust level negative", kBefore + "2 thrust up -0.1\n", "3: level '-0.1' is not a number 0..1"},
        BadLine{"thrust level nan", kBefore + "2 thrust up nan\n", "3: level 'nan' is not a number 0..1"},
        BadLine{"thrust level percent", kBefore + "2 thrust up 50%\n", "3: level '50%' is not a number 0..1"},
        BadLine{"thrust extra", kBefore + "2 thrust up 1 now\n", "3: extra argument 'now' for thrust"},
        BadLine{"focus without name", kBefore + "2 focus # nobody\n", "3: focus needs a VESSEL name"},
        BadLine{"focus with at vessel", kBefore + "2 @A focus B\n",
                "3: focus takes no @VESSEL; name the vessel after it"},
        BadLine{"focus name with at", kBefore + "2 focus @B\n", "3: focus takes the vessel name without '@'"},
        BadLine{"focus name with colon", kBefore + "2 focus B:Cls\n",
                "3: invalid vessel name 'B:Cls' (no ':', '@' or control characters)"},
        BadLine{"focus extra", kBefore + "2 focus A B\n", "3: extra argument 'B' for focus"},
        BadLine{"save without file", kBefore + "2 save \t \r\n", "3: save needs a FILE"},
        BadLine{"save file only a comment", kBefore + "2 save #a.scn\n", "3: save needs a FILE"},
        BadLine{"save with at vessel", kBefore + "2 @A save a.scn\n", "3: save takes no @VESSEL"},
        BadLine{"save file with a carriage return inside", kBefore + "2 save a\rb.scn\n",
                "3: save file 'a\rb.scn' holds a control character"},
        BadLine{"first bad line wins", "1 key 1\n0 key 1\n2 key 999\n",
                "2: time 0 is earlier than the event before it (1)"},
        BadLine{"bad last line without newline", kBefore + "2 key", "3: key needs a CODE"},
        BadLine{"expect without value", kBefore + "2 expect t ==\n", "3: expect needs COLUMN OP VALUE"},
        BadLine{"expect bad operator", kBefore + "2 expect t =< 1\n", "3: operator '=<' is not one of == != < <= > >="},
        BadLine{"expect word after value", kBefore + "2 expect t == 1 roughly 2\n",
                "3: expected 'within TOL' after the value, got 'roughly'"},
        BadLine{"expect negative tolerance", kBefore + "2 expect t == 1 within -1\n",
                "3: tolerance '-1' is not a finite number >= 0"},
        BadLine{"expect tolerance missing", kBefore + "2 expect t == 1 within\n",
                "3: tolerance '' is not a finite number >= 0"},
        BadLine{"expect extra", kBefore + "2 expect t == 1 within 1 more\n", "3: extra argument 'more' for expect"},
        BadLine{"span backwards", kBefore + "5..2 expect t > 0\n", "3: the span 5..2 ends before it starts"},
        BadLine{"span end not a number", kBefore + "2..x expect t > 0\n",
                "3: time 'x' is not a finite non-negative number"},
        BadLine{"span for an event", kBefore + "1..2 key 1\n", "3: a span T1..T2 is for expect and sometime only"},
        BadLine{"sometime at one time", kBefore + "2 sometime t > 0\n", "3: sometime takes a span T1..T2 to hold in"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return NameOf(info.param.what); });

TEST(ParseScript, ANulByteIsAnErrorNamingItsLine) {
  // The table's C strings would stop at the NUL; this input is checked whole.
  std::string error;
  // The length is given by hand because a string built from a plain literal would end at the NUL.
  // It counts 9 characters for the first line and 11 for the second, NUL and newline included; it
  // has to be recounted when the text is edited.
  EXPECT_FALSE(ParseScript(std::string("1 key 25\n1 save a\0b\n", 20), kPath, nullptr, &error));
  EXPECT_EQ(error, "run.vxs:2: a NUL byte in the line: the text is not a text file's");
  // Before any bad line: a file with a NUL is no text at all.
  EXPECT_FALSE(ParseScript(std::string("1 key\n2 key 3\n\n3 save a\0b\n", 26), kPath, nullptr, &error));
  EXPECT_EQ(error, "run.vxs:4: a NUL byte in the line: the text is not a text file's");
}

// ReadScriptFile reads its file in pieces: however the text is cut, the outcome is the whole text's.
TEST(ScriptStream, AnyCutOfTheTextGivesTheWholeTextsOutcome) {
  std::string many;  // past the lines the expectations' list is sized from
  for (int i = 0; i < 5000; ++i) many += std::to_string(i) + ".5 expect propellant_kg >= " + std::to_string(i) + "\n";
  // The order matters: entries 0, 8 and 9 are used again by index after the loop. The texts that
  // hold a NUL give their length explicitly, 21 and 9 characters, to keep what follows it.
  const std::string texts[] = {
      std::string("\xEF\xBB\xBF") +
          "0 key 1\r\n1 @A expect t == 1 within 0.5 # x\n2..3 sometime x != ab\n4 save a b.scn  \n5 key 2",
      "0 key 1\n" + std::string(70000, ' ') + "1 key 2\n2 focus " + std::string(3000, 'N'),
      "0 key 1\n1 key\n2 key 3\n",                    // a bad line
      std::string("0 key 1\n1 key\n\n3 k\0y\n", 21),  // a NUL after it
      std::string("0 key 1\n\0", 9),                  // a NUL alone on its line
      "\xEF\xBB\xBF",
      "",
      "0 key 1\n0.5 key",  // the last line, without its newline, bad
      many,
      many + "1 key 1\n2.0.0 key 2\n" + many,
  };
  for (const std::string& text : texts) {
    Script whole;
    std::string whole_error;
    const bool whole_ok = ParseScript(text, kPath, &whole, &whole_error);
    // Cuts of 1 and 2 split the three-byte order mark, 3 ends right after it, and a cut of 1 also
    // parts every CR from its LF and every number in the middle. 4096 is small enough that the
    // long runs of blanks and the 5000-line texts still span several pieces.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
      ScriptStream stream(kPath);
      stream.Size(text.size());
      // The last piece may be shorter, as substr stops at the end of the text. For the empty text
      // the loop does not run, so Finish must also give the right outcome with no Feed before it.
      for (std::size_t at = 0; at < text.size(); at += cut) stream.Feed(std::string_view(text).substr(at, cut));
      Script pieces;
      std::string error;
      // Errors are collected at Finish: the loop keeps feeding after a bad line, and the error
      // must still be the one ParseScript gives for the whole text.
      ASSERT_EQ(stream.Finish(&pieces, &error), whole_ok) << text.substr(0, 40) << ", cut " << cut;
      EXPECT_EQ(error, whole_error.empty() ? "" : whole_error) << text.substr(0, 40) << ", cut " << cut;
      // Both scripts start out empty and a failed parse stores nothing, so for the bad texts these
      // counts are 0 on both sides.
      ASSERT_EQ(pieces.events.size(), whole.events.size());
      for (std::size_t i = 0; i < whole.events.size(); ++i) ExpectSameEvent(whole.events[i], pieces.events[i]);
      ASSERT_EQ(pieces.expectations.size(), whole.expectations.size());
      for (std::size_t i = 0; i < whole.expectations.size(); ++i) {
        const ScriptExpectation a = whole.expectations[i];
        const ScriptExpectation b = pieces.expectations[i];
        EXPECT_EQ(b.line, a.line);
        EXPECT_EQ(b.from, a.from);
        EXPECT_EQ(b.to, a.to);
        EXPECT_EQ(b.vessel + b.column + ExpectOpText(b.op) + b.value,
                  a.vessel + a.column + ExpectOpText(a.op) + a.value);
        EXPECT_EQ(b.tolerance, a.tolerance);
      }
    }
  }
  // The loop shows that the two ways agree, not that they are right, so a few results are checked
  // here against values written out by hand.
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript(texts[0], kPath, &script, &error)) << error;
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[1].text, "a b.scn");
  EXPECT_EQ(script.events[2].line, 5);
  ASSERT_EQ(script.expectations.size(), 2u);
  EXPECT_EQ(script.expectations[0].vessel, "A");
  EXPECT_EQ(script.expectations[1].value, "ab");
  EXPECT_FALSE(ParseScript(texts[9], kPath, &script, &error));
  // The 5000 lines of expectations come first, then "1 key 1" on 5001 and the bad time on 5002.
  // That key at time 1 is accepted after expectations up to 4999.5, since they do not count in the
  // order of events.
  EXPECT_EQ(error, "run.vxs:5002: time '2.0.0' is not a finite non-negative number");
  ASSERT_TRUE(ParseScript(texts[8], kPath, &script, &error)) << error;
  ASSERT_EQ(script.expectations.size(), 5000u);
  EXPECT_EQ(script.expectations[4999].line, 5000);
  EXPECT_EQ(script.expectations[4999].from, 4999.5);
  EXPECT_EQ(script.expectations[4999].value, "4999");
}

// Either output may be null. Without a script the text is still checked in full and the result and
// message are the same; without an error string the result alone tells. The last two calls share
// one script, so its single event also shows that the failed call added nothing.
TEST(ParseScript, NullScriptOnlyChecksAndNullErrorIsSafe) {
  std::string error;
  EXPECT_TRUE(ParseScript("1 key 1\n", kPath, nullptr, &error)) << error;
  EXPECT_FALSE(ParseScript("1 key\n", kPath, nullptr, &error));
  EXPECT_EQ(error, "run.vxs:1: key needs a CODE");
  Script script;
  EXPECT_FALSE(ParseScript("1 key\n", kPath, &script, nullptr));
  EXPECT_TRUE(ParseScript("1 key 2\n", kPath, &script, nullptr));
  ASSERT_EQ(script.events.size(), 1u);
  EXPECT_EQ(script.events[0].code, 2);
}

// Cuts the text after every character, the empty prefix and the whole text included. Some prefixes
// are good scripts, such as "0 key 0x1", which reads as key 1; others end in mid-line, such as "0
// key 0x". Because the lines before the cut are complete and good, an error must name the last
// line.
TEST(ParseScript, EveryPrefixOfAGoodScriptParsesOrFailsOnALineItHas) {
  const std::string text =
      "0 key 0x1e\n1 @A key 30 up\n1 click 5 4\n2 click-at 10 20\n3 thrust pitchup 0.5\n4 focus A\n5 save x y\n";
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const std::string prefix = text.substr(0, n);
    int lines = 1;
    for (char c : prefix) lines += c == '\n';
    std::string error;
    if (!ParseScript(prefix, kPath, nullptr, &error)) {
      const std::string head = std::string(kPath) + ":" + std::to_string(lines) + ": ";
      EXPECT_EQ(error.substr(0, head.size()), head) << n << ": " << error;
    }
  }
}

// ------------------------------------------------------------------------------------ script files

TEST(ReadScriptFile, ReadsAFileAndNamesItInMessages) {
  const std::string dir = vxtest::ScratchDirForCurrentTest();
  const std::string good = dir + "/good.vxs";
  const std::string bad = dir + "/bad.vxs";
  // Written with CRLF so that the file name on the last line would show a carriage return left at
  // its end.
  vxtest::WriteText(good, "0 key 1\r\n1 save out.scn\r\n");
  vxtest::WriteText(bad, "0 key 1\n1 key 1 down\n");
  Script script;
  std::string error;
  ASSERT_TRUE(ReadScriptFile(good, &script, &error)) << error;
  EXPECT_EQ(script.path, good);
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[1].text, "out.scn");

  EXPECT_FALSE(ReadScriptFile(bad, &script, &error));
  EXPECT_EQ(error, bad + ":2: expected 'up' after the key code, got 'down'");
  EXPECT_FALSE(ReadScriptFile(dir + "/none.vxs", &script, &error));
  EXPECT_EQ(error, dir + "/none.vxs: No such file or directory");
  EXPECT_EQ(script.path, good);  // untouched by the failures
}

}  // namespace
}  // namespace sim
