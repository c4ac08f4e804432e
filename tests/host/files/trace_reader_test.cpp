// Reading a CSV file back: its header and rows as text, each row with its line; a malformed record is an
// error at its line.
#include "sim/files/trace_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

TEST(TraceReader, ReadsHeaderAndRowsWithTheirLines) {
  // A name with a comma and a quote, quoted; CRLF line ends; no line break after the last row.
  const std::string path = vxtest::ScratchDirForCurrentTest() + "/trace.csv";
  vxtest::WriteText(path, "t,vessel\r\n0,Tanker-1\r\n0,\"Odd, \"\"one\"\"\"\r\n0.02,Tanker-1");
  CsvFile csv;
  std::string error;
  ASSERT_TRUE(ReadCsvFile(path, &csv, &error)) << error;
  EXPECT_EQ(csv.header, (std::vector<std::string>{"t", "vessel"}));
  ASSERT_EQ(csv.rows.size(), 3u);
  EXPECT_EQ(csv.rows[1], (std::vector<std::string>{"0", "Odd, \"one\""}));
  EXPECT_EQ(csv.rows[2], (std::vector<std::string>{"0.02", "Tanker-1"}));
  EXPECT_EQ(csv.lines, (std::vector<long>{2, 3, 4}));
  EXPECT_FALSE(ReadCsvFile(vxtest::ScratchDirForCurrentTest() + "/none.csv", &csv, &error));
  EXPECT_NE(error.find("none.csv"), std::string::npos) << error;
}

TEST(TraceReader, AMalformedRecordIsAnErrorAtItsLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;  // after "a.csv:"
  };
  const Case cases[] = {
      {"empty file", "", "1: the file is empty: no header"},
      {"a field short", "t,vessel,pipe_pos\n0,A,0\n0.02,A\n", "3: 2 fields, the header has 3"},
      {"a field too many", "t,vessel,pipe_pos\n0,A,0,9\n", "2: 4 fields, the header has 3"},
      {"unterminated quote", "t,vessel,pipe_pos\n0,\"A,0\n", "2: not well-formed CSV"},
      {"quote inside a field", "t,vessel,pipe_pos\n0,A\"B,0\n", "2: not well-formed CSV"},
      {"a malformed header", "t,\"vessel\n", "1: not well-formed CSV"},
  };
  for (const Case& c : cases) {
    CsvFile csv;
    std::string error;
    EXPECT_FALSE(ParseCsv(c.text, "a.csv", &csv, &error)) << c.what;
    EXPECT_EQ(error, std::string("a.csv:") + c.message) << c.what;
  }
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
