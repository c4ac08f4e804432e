// Input files: only regular files within their size are read, and every refusal says why.
#include "sim/io/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures/test_files.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace sim {
namespace {

// The second read reuses the same strings, so it also shows that a read replaces what an earlier
// one left in them.
TEST(InputFileTest, ReadsARegularFileWhole) {
  const std::string path = vxtest::ScratchDirForCurrentTest() + "/a.txt";
  // The length has to be given: built from the literal alone, the string would end before the NUL,
  // at 9 bytes. With it, all 18 are kept, NUL and carriage return included.
  const std::string content("line one\n\0binary\r\n", 18);
  vxtest::WriteText(path, content);
  std::string text, error;
  ASSERT_TRUE(ReadInputFile(path, &text, &error)) << error;
  EXPECT_EQ(text, content);

  // An empty file is a success, not a refusal. Since text still holds the 18 bytes read above, a
  // reader that skipped the assignment when there is nothing to read would fail here.
  vxtest::WriteText(path, "");
  ASSERT_TRUE(ReadInputFile(path, &text, &error)) << error;
  EXPECT_EQ(text, "");
}

TEST(InputFileTest, RefusesWhatIsNotARegularFileWithinItsSize) {
  const std::string dir = vxtest::ScratchDirForCurrentTest();
  vxtest::WriteText(dir + "/ten.txt", "0123456789");
  struct Case {
    std::string path;
    std::size_t max_bytes;
    std::string message;
  };
  // Each message is matched as a prefix of the error, which lets the ten.txt/x row end after the
  // colon and leave the system's wording open.
  std::vector<Case> cases = {
      {dir, kMaxInputFileBytes, dir + ": is a directory"},
      {dir + "/missing.txt", kMaxInputFileBytes, dir + "/missing.txt: No such file or directory"},
      {dir + "/ten.txt/x", kMaxInputFileBytes, dir + "/ten.txt/x: "},  // the reason is the system's
      {dir + "/ten.txt", 9, dir + "/ten.txt: is larger than 9 bytes"},
      {dir + "/ten.txt", 0, dir + "/ten.txt: is larger than 0 bytes"},
  };
#if !defined(_WIN32)
  // A device that never ends and a pipe nobody writes: neither may hold the reader up.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"/dev/zero", kMaxInputFileBytes, "/dev/zero: is not a regular file"});
  cases.push_back({fifo, kMaxInputFileBytes, fifo + ": is not a regular file"});
#else
  cases.push_back({"NUL", kMaxInputFileBytes, "NUL: is not a regular file"});
#endif
  for (const Case& c : cases) {
    std::string text = "unchanged", error;
    EXPECT_FALSE(ReadInputFile(c.path, &text, &error, c.max_bytes)) << c.path;
    EXPECT_EQ(error.compare(0, c.message.size(), c.message), 0) << error;
    // The 2 counts the colon and space after the path. Without this check, the ten.txt/x row would
    // pass even if no reason followed them.
    EXPECT_GT(error.size(), c.path.size() + 2) << error;
    EXPECT_EQ(text, "unchanged");
  }
  std::string text, error;
  EXPECT_TRUE(ReadInputFile(dir + "/ten.txt", &text, &error, 10)) << error;  // the limit itself is allowed
}

TEST(InputFileTest, TheLimitIsStatedInMegabytes) {
  const std::string path = vxtest::ScratchDirForCurrentTest() + "/big.txt";
  // The file is 1048577 bytes, one past the limit. A limit of 1048576 is worded as 1 MB, where the
  // limits of 9 and 0 above are given in bytes.
  vxtest::WriteText(path, std::string((std::size_t{1} << 20) + 1, 'x'));
  std::string text, error;
  EXPECT_FALSE(ReadInputFile(path, &text, &error, std::size_t{1} << 20));
  EXPECT_EQ(error, path + ": is larger than 1 MB");
}

}  // namespace
}  // namespace sim
