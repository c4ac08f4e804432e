// Reading CSV records as RFC 4180 writes them: quoted fields, doubled quotes, line breaks inside quotes; a
// misplaced or open quote refused on the record's first line, and a record bounded. (Reading whole traces
// and the messages diff gives are diff_test.cpp's.)
#include "sim/files/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/files/trace_csv.h"

namespace sim {
namespace {

struct Read {
  std::vector<std::vector<std::string>> records;
  std::string error;
  long error_line = 0;
};

Read ReadAll(const std::string& text) {
  LineReader lines;
  lines.OpenText(text, "t.csv");
  CsvReader reader(&lines);
  Read read;
  std::vector<std::string> fields;
  while (reader.Next(&fields, &read.error)) read.records.push_back(fields);
  read.error_line = reader.line();
  return read;
}

TEST(CsvReader, ReadsRecordsAsRfc4180WritesThem) {
  using Records = std::vector<std::vector<std::string>>;
  struct Case {
    const char* text;
    Records records;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {{""}}},
      {"a,,b\nc,\n", {{"a", "", "b"}, {"c", ""}}},
      {"a,b", {{"a", "b"}}},  // no line break after the last record
      {"\"\"", {{""}}},
      {"\"a,b\",c\r\nd\r\n", {{"a,b", "c"}, {"d"}}},
      {"\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
      // A line break inside quotes is the field's: the record goes on over the next line.
      {"1,\"Two\nlines\",3\n4\n", {{"1", "Two\nlines", "3"}, {"4"}}},
      {"\"a\r\nb\r\n\n\",c\r\n", {{"a\r\nb\r\n\n", "c"}}},
      {"\"x\ny\"\"\nz\"\n", {{"x\ny\"\nz"}}},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.text);
    EXPECT_EQ(read.error, "") << c.text;
    EXPECT_EQ(read.records, c.records) << c.text;
  }
}

TEST(CsvReader, RefusesAMisplacedOrOpenQuoteOnTheRecordsFirstLine) {
  struct Case {
    const char* text;
    long line;
    const char* why;
  };
  const Case cases[] = {
      {"a\nb\"c\nd\n", 2, "a misplaced quote"},
      {"a\n\"b\"c\n", 2, "a misplaced quote"},
      {"a\n\"b\nc\"d\n", 2, "a misplaced quote"},  // found on the next line, said at the first
      {"a\n\"b\nc\nd\n", 2, "a quote left open at the end of the file"},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.text);
    EXPECT_EQ(read.records.size(), 1u) << c.text;
    EXPECT_EQ(read.error, "t.csv:" + std::to_string(c.line) + ": not well-formed CSV: " + c.why) << c.text;
    EXPECT_EQ(read.error_line, c.line) << c.text;
  }
}

TEST(CsvReader, AQuoteLeftOpenReadsNoFurtherThanTheBound) {
  // Many short lines after an open quote: each line is within the line reader's bound, the record is not.
  std::string text = "\"open\n";
  const std::string line(999, 'x');
  while (text.size() <= kMaxCsvRecordBytes + 2 * line.size()) text += line + "\n";
  text += "\",end\n";
  const Read read = ReadAll(text);
  EXPECT_TRUE(read.records.empty());
  EXPECT_EQ(read.error, "t.csv:1: not well-formed CSV: a quote left open for 1 MB");
}

TEST(CsvReader, AOneLineRecordsPlainFieldsAreViewsOfTheLine) {
  const std::string text = "0,\"Odd, \"\"one\"\"\",,\"\",last\n";
  LineReader lines;
  lines.OpenText(text, "t.csv");
  CsvReader reader(&lines);
  std::vector<std::string_view> views;
  std::string error;
  ASSERT_TRUE(reader.Next(&views, &error)) << error;
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()),
            (std::vector<std::string>{"0", "Odd, \"one\"", "", "", "last"}));
  EXPECT_EQ(views[4].data(), text.data() + text.size() - 5) << "not a copy";
}

// The trace quotes a name that holds a comma, a quote or a line break; it reads back as it was.
TEST(CsvReader, ReadsBackEveryNameTheTraceWrites) {
  std::string text;
  const std::vector<std::string> names = {"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r\nlf", "\n", "end\r"};
  for (const std::string& name : names) {
    TraceRow row;
    row.vessel = name;
    row.docked_to = name;
    AppendTraceRow(row, &text);
  }
  const Read read = ReadAll(text);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(read.records[i][1], names[i]);
    EXPECT_EQ(read.records[i].back(), names[i]);
  }
}

}  // namespace
}  // namespace sim
