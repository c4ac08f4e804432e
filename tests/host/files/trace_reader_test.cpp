// Reading a trace back: the columns asked for, by name, as numbers, grouped by vessel; anything else
// is an error at its line.
#include "sim/files/trace_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The order matters: values[0] holds t and values[1] holds pipe_pos, whatever order the file has.
// The vessel column is not listed, yet the reader demands it.
const std::vector<std::string> kWanted = {"t", "pipe_pos"};

// Uses one file name per test, so each call in a loop of cases replaces the text of the case
// before.
std::string Write(const std::string& text) {
  std::string path = vxtest::ScratchDirForCurrentTest() + "/trace.csv";
  vxtest::WriteText(path, text);
  return path;
}

TEST(TraceReader, ReadsTheColumnsAskedForByNameGroupedByVessel) {
  // Columns in another order and one not asked for; a name with a comma and a quote, quoted; CRLF.
  const std::string path = Write(
      "vessel,extra,pipe_pos,t\r\n"
      "Tanker-1,x,0,0\r\n"
      "\"Odd, \"\"one\"\"\",y,0.5,0\r\n"
      "Tanker-1,x,0.25,0.02\r\n"
      "\"Odd, \"\"one\"\"\",y,1,0.02\r\n");
  TraceData data;
  std::string error;
  ASSERT_TRUE(ReadTrace(path, kWanted, &data, &error)) << error;
  // Rows are counted over all vessels and without the header: two for each of the two names.
  EXPECT_EQ(data.rows, 4u);
  ASSERT_EQ(data.vessels.size(), 2u);
  // Vessels stand in the order they first appear in the file; sorted by name, "Odd" would come
  // before "Tanker-1".
  EXPECT_EQ(data.vessels[0].vessel, "Tanker-1");
  EXPECT_EQ(data.vessels[1].vessel, "Odd, \"one\"");
  EXPECT_EQ(data.vessels[0].values[0], (std::vector<double>{0, 0.02}));
  EXPECT_EQ(data.vessels[0].values[1], (std::vector<double>{0, 0.25}));
  EXPECT_EQ(data.vessels[1].values[1], (std::vector<double>{0.5, 1}));
}

TEST(TraceReader, AMissingOrMalformedColumnIsAnErrorAtItsLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // after "PATH:"
  };
  const Case cases[] = {
      {"empty file", "", "1: the trace is empty: no header"},
      {"no vessel column", "t,pipe_pos\n0,0\n", "1: the trace has no column 'vessel'"},
      {"a column missing", "t,vessel\n0,A\n", "1: the trace has no column 'pipe_pos'"},
      {"header only", "t,vessel,pipe_pos\n", "2: the trace has a header but no rows"},
      {"a field short", "t,vessel,pipe_pos\n0,A,0\n0.02,A\n", "3: 2 fields, the header has 3"},
      {"a field too many", "t,vessel,pipe_pos\n0,A,0,9\n", "2: 4 fields, the header has 3"},
      {"text for a number", "t,vessel,pipe_pos\n0,A,abc\n", "2: column 'pipe_pos' holds 'abc', not a number"},
      {"an empty number", "t,vessel,pipe_pos\n,A,0\n", "2: column 't' holds '', not a number"},
      {"a number and more", "t,vessel,pipe_pos\n0,A,1x\n", "2: column 'pipe_pos' holds '1x', not a number"},
      {"not finite", "t,vessel,pipe_pos\n0,A,nan\n", "2: column 'pipe_pos' holds 'nan', not a number"},
      {"out of range", "t,vessel,pipe_pos\n0,A,1e999\n", "2: column 'pipe_pos' holds '1e999', not a number"},
      {"unterminated quote", "t,vessel,pipe_pos\n0,\"A,0\n", "2: not well-formed CSV"},
      {"quote inside a field", "t,vessel,pipe_pos\n0,A\"B,0\n", "2: not well-formed CSV"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    TraceData data;
    std::string error;
    EXPECT_FALSE(ReadTrace(path, kWanted, &data, &error)) << c.what;
    EXPECT_EQ(error, path + ":" + c.message) << c.what;
    EXPECT_TRUE(data.vessels.empty()) << c.what;
  }
  TraceData data;
  std::string error;
  EXPECT_FALSE(ReadTrace(vxtest::ScratchDirForCurrentTest() + "/none.csv", kWanted, &data, &error));
  // A file that cannot be read has no line to name, so the path is followed directly by the
  // message.
  EXPECT_NE(error.find("none.csv: cannot read the trace"), std::string::npos) << error;
}

TEST(TraceReader, SplitsRecordsAsRfc4180Says) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // An empty line is one empty field, not none, and a trailing comma opens one more. In the last
  // case the three closing quotes are a doubled quote, which stands for one, and then the end of
  // the field.
  const Case cases[] = {
      {"", {""}},     {"a,,b", {"a", "", "b"}},    {"a,", {"a", ""}},
      {"\"\"", {""}}, {"\"a,b\",c", {"a,b", "c"}}, {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> fields;
    ASSERT_TRUE(detail::SplitCsvLine(c.line, &fields)) << c.line;
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  std::vector<std::string> fields;
  // In turn: a quote left open, text after the closing quote, and a quote inside a field that did
  // not start with one.
  for (const char* bad : {"\"a", "\"a\"b", "a\"b"}) EXPECT_FALSE(detail::SplitCsvLine(bad, &fields)) << bad;
}

}  // namespace
}  // namespace sim
