// Splitting a CSV record as RFC 4180 says, into copies or into views of the line; a misplaced quote is
// refused. (Reading whole traces, and the line a malformed record is on, are diff's: diff_test.cpp.)
#include "sim/files/trace_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

TEST(TraceReader, SplitsRecordsAsRfc4180Says) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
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
  for (const char* bad : {"\"a", "\"a\"b", "a\"b"}) EXPECT_FALSE(detail::SplitCsvLine(bad, &fields)) << bad;
}

TEST(TraceReader, ViewsOfARecordAreItsFieldsAsCopiesGiveThem) {
  const std::string line = "0,\"Odd, \"\"one\"\"\",,\"\",last";
  std::vector<std::string_view> views;
  std::string storage = "something from the record before";
  ASSERT_TRUE(SplitCsvRecord(line, &views, &storage));
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()),
            (std::vector<std::string>{"0", "Odd, \"one\"", "", "", "last"}));
  // An unquoted field is a view of the line itself, not a copy.
  EXPECT_EQ(views[4].data(), line.data() + line.size() - 4);
  for (const char* bad : {"\"a", "\"a\"b", "a\"b"}) EXPECT_FALSE(SplitCsvRecord(bad, &views, &storage)) << bad;
}

}  // namespace
}  // namespace sim
