// Reading line by line in bounded memory: lines across the reader's chunks come back whole, up to the
// bound; past it, or at a NUL byte, the reader stops at once naming the line.
#include "sim/io/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

TEST(LineReaderTest, LinesOfAnyLengthUpToTheBoundComeBackWhole) {
  // Lengths that straddle the reader's chunks, the longest allowed among them.
  std::vector<std::string> lines;
  for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{300000}, kMaxLineBytes, std::size_t{1},
                             std::size_t{700000}, std::size_t{3}}) {
    lines.push_back(std::string(length, static_cast<char>('a' + lines.size())) +
                    (length > 2 && length < kMaxLineBytes ? "\r" : ""));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  text.pop_back();  // the last line without its newline
  const std::string path = vxtest::ScratchDirForCurrentTest() + "/lines.txt";
  vxtest::WriteText(path, text);
  for (bool in_memory : {false, true}) {
    SCOPED_TRACE(in_memory ? "from memory" : "from a file");
    LineReader in;
    std::string error;
    if (in_memory) {
      in.OpenText(text, "lines.txt");
    } else {
      ASSERT_TRUE(in.Open(path, &error)) << error;
    }
    std::string_view line;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_TRUE(in.Next(&line, &error)) << i << ": " << error;
      EXPECT_EQ(line, lines[i]) << i;
      EXPECT_EQ(in.line(), static_cast<long>(i) + 1);
      EXPECT_EQ(in.ended_with_newline(), i + 1 < lines.size());
    }
    EXPECT_FALSE(in.Next(&line, &error));
    EXPECT_EQ(error, "");
  }
}

TEST(LineReaderTest, StopsAtALinePastTheBoundOrANulByte) {
  struct Case {
    const char* what;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"a line one byte too long", "a\nb\n" + std::string(kMaxLineBytes + 1, 'x') + "\n",
       "f.txt:3: a line longer than 1 MB: not text"},
      {"a file of no newline at all", std::string(3 * kMaxLineBytes, 'x'),
       "f.txt:1: a line longer than 1 MB: not text"},
      {"a NUL byte", std::string("a\nb\nc\0d\n", 8), "f.txt:3: not text: a NUL byte"},
      {"zeros", std::string(kMaxLineBytes / 2, '\0'), "f.txt:1: not text: a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = vxtest::ScratchDir(std::to_string(&c - cases));
    vxtest::WriteText(dir + "/f.txt", c.text);
    LineReader in;
    std::string error;
    ASSERT_TRUE(in.Open(dir + "/f.txt", &error)) << error;
    std::string_view line;
    while (in.Next(&line, &error)) {
    }
    EXPECT_EQ(error, dir + "/" + c.said);
  }
}

}  // namespace
}  // namespace sim
