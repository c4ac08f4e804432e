// Saving onto every kind of target: the file is written where the user meant, the target's kind is
// kept, and every failure is reported with the system's reason.
#include "sim/files/file_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/test_files.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

namespace fs = std::filesystem;
using vxtest::ReadText;
using vxtest::WriteText;

// What every row of the target table saves: 22 bytes, compared whole when a row reads its file
// back.
const char kNew[] = "BEGIN_SHIPS\nEND_SHIPS\n";

// Temporary files the writer left in dir: there must be none, whatever happened.
std::vector<std::string> LeftoverTemporaries(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // A leading dot and a .tmp ending mark a temporary: ".x.tmp" counts, the user's "out.scn.tmp"
    // does not. The length test comes before the subtraction, which would wrap round for a name
    // shorter than four characters.
    if (name[0] == '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
  }
  return found;
}

#if !defined(_WIN32)
// A private device node with the numbers of a system device, made in the test's own folder.
bool MakeDeviceNode(const std::string& path, unsigned major_number, unsigned minor_number) {
  // Making a device node usually needs privileges; false lets the caller skip its row rather than
  // fail.
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(major_number, minor_number)) == 0;
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st;
  // lstat looks at the path itself, so neither a regular file nor a link put in the node's place
  // would pass.
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}
#endif

// One row of the table. prepare and check get the same folder, before and after the save.
struct SaveTarget {
  const char* name;
  // Prepares dir and returns the path to save to; an empty path skips the row, with *skip saying why.
  std::function<std::string(const std::string& dir, std::string* skip)> prepare;
  const char* reason;  // null: the save succeeds; else what the message must hold
  // Also runs after a failed save, to see what was left behind; null when there is nothing more to
  // look at.
  std::function<void(const std::string& dir)> check;
};

// Gives each row a numbered folder of its own, prepares the target, saves kNew onto it, then
// judges the result, the message and what the folder holds. Expectations don't stop the loop, so
// one failing row hides no later one.
TEST(FileWriteTest, EachKindOfTargetIsWrittenWhereItIsOrTheFailureReported) {
  const std::string base = vxtest::ScratchDirForCurrentTest();
  std::vector<SaveTarget> targets = {
    {"a new file", [](const std::string& dir, std::string*) { return dir + "/out.scn"; }, nullptr,
     [](const std::string& dir) { EXPECT_EQ(ReadText(dir + "/out.scn"), kNew); }},
    {"an existing file is replaced whole",
     [](const std::string& dir, std::string*) {
       // Far longer than the new text, so writing over it without truncating would leave a tail of
       // x's.
       WriteText(dir + "/out.scn", std::string(5000, 'x'));
       return dir + "/out.scn";
     },
     nullptr, [](const std::string& dir) { EXPECT_EQ(ReadText(dir + "/out.scn"), kNew); }},
    {"the user's own out.scn.tmp is left alone",
     [](const std::string& dir, std::string*) {
       // A writer that used the target's name plus .tmp for its own temporary would destroy this
       // file.
       WriteText(dir + "/out.scn.tmp", "mine");
       return dir + "/out.scn";
     },
     nullptr,
     [](const std::string& dir) {
       EXPECT_EQ(ReadText(dir + "/out.scn.tmp"), "mine");
       EXPECT_EQ(ReadText(dir + "/out.scn"), kNew);
     }},
    {"a folder", [](const std::string& dir, std::string*) { return dir; }, "it is a folder", nullptr},
    {"a missing folder", [](const std::string& dir, std::string*) { return dir + "/no/such/out.scn"; }, "o such file",
     nullptr},
#if !defined(_WIN32)
    {"a symbolic link: the file it names is written and the link stays",
     [](const std::string& dir, std::string*) {
       WriteText(dir + "/real.scn", "old");
       // The link's text is relative, so it resolves from the link's folder and not from the
       // working directory.
       fs::create_symlink("real.scn", dir + "/link.scn");
       return dir + "/link.scn";
     },
     nullptr,
     [](const std::string& dir) {
       EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir + "/link.scn")));
       EXPECT_EQ(ReadText(dir + "/real.scn"), kNew);
     }},
    {"a link to a link to a file not there yet",
     [](const std::string& dir, std::string*) {
       fs::create_directory(dir + "/sub");
       // The chain runs second.scn, first.scn, sub/real.scn, and its end does not exist, so the
       // links must be followed without needing a file there.
       fs::create_symlink("sub/real.scn", dir + "/first.scn");
       fs::create_symlink("first.scn", dir + "/second.scn");
       return dir + "/second.scn";
     },
     nullptr,
     [](const std::string& dir) {
       EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir + "/second.scn")));
       EXPECT_EQ(ReadText(dir + "/sub/real.scn"), kNew);
       // The loop's own check looks only in dir and not below it, so the folder of the real file
       // is checked here.
       EXPECT_TRUE(LeftoverTemporaries(dir + "/sub").empty());
     }},
    {"a FIFO is written into, not replaced",
     [](const std::string& dir, std::string* skip) {
       std::string fifo = dir + "/pipe.scn";
       // The comma sets the reason first and then returns the empty path that skips the row.
       if (mkfifo(fifo.c_str(), 0600) != 0) return *skip = "mkfifo not permitted", std::string();
       return fifo;
     },
     nullptr, [](const std::string& dir) { EXPECT_EQ(fs::status(dir + "/pipe.scn").type(), fs::file_type::fifo); }},
    {"a device node (the null device's numbers) stays a node",
     [](const std::string& dir, std::string* skip) {
       if (!MakeDeviceNode(dir + "/null", 1, 3)) return *skip = "mknod not permitted", std::string();
       return dir + "/null";
     },
     nullptr, [](const std::string& dir) { EXPECT_TRUE(IsCharacterDevice(dir + "/null")); }},
    {"a full disk (the full device's numbers) is reported",
     [](const std::string& dir, std::string* skip) {
       if (!MakeDeviceNode(dir + "/full", 1, 7)) return *skip = "mknod not permitted", std::string();
       return dir + "/full";
     },
     "No space left on device", [](const std::string& dir) { EXPECT_TRUE(IsCharacterDevice(dir + "/full")); }},
    {"a read-only folder: the old file stays",
     [](const std::string& dir, std::string* skip) {
       WriteText(dir + "/out.scn", "old");
       chmod(dir.c_str(), 0555);
       // Root may write in spite of the mode, so the save would succeed and the row would prove
       // nothing. The mode is put back before skipping.
       if (access(dir.c_str(), W_OK) == 0) {
         chmod(dir.c_str(), 0755);
         return *skip = "permissions do not bind this user (root)", std::string();
       }
       return dir + "/out.scn";
     },
     "Permission denied",
     [](const std::string& dir) {
       // Makes the folder writable again, so its contents can be removed later.
       chmod(dir.c_str(), 0755);
       EXPECT_EQ(ReadText(dir + "/out.scn"), "old");
     }},
#endif
  };
  int row = 0;
  for (const SaveTarget& target : targets) {
    SCOPED_TRACE(target.name);
    std::string dir = base + "/" + std::to_string(row++);
    fs::create_directories(dir);
    std::string skip;
    std::string path = target.prepare(dir, &skip);
    if (path.empty()) {
      std::printf("row not run: %s (%s)\n", target.name, skip.c_str());
      continue;
    }
    std::string read_back;
    std::thread reader;
    // Opening a FIFO to write blocks until someone opens it to read, so the reader must be started
    // before the save. It reads until the writer closes its end.
    if (fs::status(path).type() == fs::file_type::fifo) {
      reader = std::thread([&] {
        std::ifstream in(path, std::ios::binary);
        read_back.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      });
    }
    std::string error;
    bool ok = WriteFileAtomically(path, kNew, &error);
    if (reader.joinable()) {
      // read_back belongs to the reader thread until the join, so it may be compared only
      // afterwards.
      reader.join();
      EXPECT_EQ(read_back, kNew);
    }
    if (target.reason) {
      EXPECT_FALSE(ok);
      // The message must start with the path as the caller gave it; the reason follows.
      EXPECT_EQ(error.find("cannot write " + path + ": "), 0u) << error;
      // A search for part of the text: "o such file" matches with either a capital or a small n
      // before it.
      EXPECT_NE(error.find(target.reason), std::string::npos) << error;
    } else {
      EXPECT_TRUE(ok) << error;
    }
    if (target.check) target.check(dir);
    EXPECT_TRUE(LeftoverTemporaries(dir).empty());
  }
}

// Eight threads save different texts to one path at once. Whichever finishes last may win, but the
// file must be exactly one of the texts.
TEST(FileWriteTest, ConcurrentSavesOfOnePathAllSucceedAndLeaveOneWholeFile) {
  const std::string dir = vxtest::ScratchDirForCurrentTest();
  const std::string path = dir + "/out.scn";
  std::vector<std::string> texts;
  texts.reserve(8);
  // Both length and letter differ, from 20000 a's to 20007 h's, so a mixed or cut file equals none
  // of them.
  for (int i = 0; i < 8; ++i) texts.emplace_back(20000 + i, static_cast<char>('a' + i));
  std::vector<std::string> errors(texts.size());
  // Ints rather than bools, because vector<bool> packs its elements and threads setting neighbours
  // would race. Both result vectors have their full size before the first thread starts.
  std::vector<int> ok(texts.size(), 0);
  std::vector<std::thread> savers;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // i is captured by value, as the loop changes it while the threads run.
    savers.emplace_back([&, i] { ok[i] = WriteFileAtomically(path, texts[i], &errors[i]); });
  }
  for (std::thread& saver : savers) saver.join();
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(ok[i]) << errors[i];
  std::string saved = ReadText(path);
  bool whole = false;
  for (const std::string& text : texts) whole = whole || saved == text;
  EXPECT_TRUE(whole) << saved.size() << " bytes";
  EXPECT_TRUE(LeftoverTemporaries(dir).empty());
}

}  // namespace
}  // namespace sim
