// Outputs on a disk that is full or read-only: a small tmpfs the test mounts in its own folder. Each
// output kind fails with the system's reason and leaves the earlier file as it was; a read-only disk
// is found before the flight. Mounting needs the privilege to; without it the tests skip saying so.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// A tmpfs of its own at dir, unmounted when it goes.
class SmallDisk {
 public:
  // A mount needs an existing folder, so dir is made first. When the mount fails nothing is
  // thrown: the reason is kept in why_, and the tests must ask mounted() before they rely on the
  // disk being small.
  explicit SmallDisk(const std::string& dir) : dir_(dir) {
    fs::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") == 0) {
      mounted_ = true;
    } else {
      // errno is read straight after the failed mount, before another call can change it.
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    // Detaching takes the disk out of the folder tree at once even if a file on it is still open.
    // When the mount failed there is nothing of ours to unmount.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Takes every free block, so that the next write fails.
  void Fill() {
    int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block(4096, 'f');
    // Whole blocks fill the disk quickly until a write fails; the loop of single bytes after it
    // then uses up what a full block no longer fits into. The file must stay in place, as it is
    // what holds the space.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  // Changes the mount already at dir, so the files on it stay readable. On failure errno is left
  // for the caller's message.
  bool MakeReadOnly() { return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

// A snapshot of a folder and what is below it, path to contents, for comparing before and after a
// run. The filler is left out: it belongs to the test, not to the program.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().filename() != "filler") {
      files[entry.path().string()] = ReadText(entry.path().string());
    }
  }
  return files;
}

TEST(FullDiskTest, EveryOutputKindFailsWithTheReasonAndLeavesTheEarlierFile) {
  struct Case {
    const char* name;
    std::vector<std::string> earlier;  // files below the disk a good earlier run left, by relative path
    // A function, because the paths are known only when the case runs. Some cases also write a
    // script here, and put it in dir, beside the small disk, since the disk is full by then.
    std::function<std::vector<std::string>(const std::string& disk, const std::string& dir)> args;
    std::string failing;  // the file the message names, below the disk
    bool streamed;        // its partial temporary file is kept and named
  };
  // For --png and --report the failing file is not one of the earlier ones: the program stops at
  // the first image it cannot write, and the older files in that folder must survive. The trace is
  // the one output marked as streamed.
  const Case cases[] = {
      {"--save",
       {"out.scn"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--save", disk + "/out.scn"};
       },
       "out.scn",
       false},
      {"the script's save",
       {"mid.scn"},
       [](const std::string& disk, const std::string& dir) {
         WriteText(dir + "/s.inp", "0.5 save " + disk + "/mid.scn\n");
         return std::vector<std::string>{"--script", dir + "/s.inp"};
       },
       "mid.scn",
       false},
      {"--trace",
       {"t.csv"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--trace", disk + "/t.csv"};
       },
       "t.csv",
       true},
      {"--record",
       {"rec/scenario.scn", "rec/events.log", "rec/inputs.log"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--record", disk + "/rec"};
       },
       "rec/scenario.scn",
       false},
      {"--png",
       {"png/Tanker-1-side.png", "png/scene.png"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--png", disk + "/png"};
       },
       "png/Tanker-1-tex5.png",
       false},
      {"--report",
       {"rep/report.html", "rep/scene.png"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--report", disk + "/rep"};
       },
       "rep/Tanker-1-tex5.png",
       false},
      {"--pipe-frames",
       {"frames/Tanker-1-pipe-0001.png"},
       [](const std::string& disk, const std::string& dir) {
         WriteText(dir + "/pump.inp", "0.1 key 25\n");
         return std::vector<std::string>{"--script", dir + "/pump.inp", "--pipe-frames", disk + "/frames"};
       },
       "frames/Tanker-1-pipe-0001.png",
       false},
      {"--summary-json",
       {"s.json"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--summary-json", disk + "/s.json"};
       },
       "s.json",
       false},
      {"--junit",
       {"j.xml"},
       [](const std::string& disk, const std::string&) {
         return std::vector<std::string>{"--junit", disk + "/j.xml"};
       },
       "j.xml",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the two dashes to get a folder name, "--save" giving "save"; the case that does not
    // begin with a dash gets a name of its own.
    const std::string dir = ScratchDir(c.name[0] == '-' ? c.name + 2 : "script");
    const std::string disk = dir + "/disk";
    // Lives for one turn of the loop, so each case gets an empty disk and the last one is
    // unmounted before the next is made.
    SmallDisk small(disk);
    if (!small.mounted()) GTEST_SKIP() << small.why();
    // The earlier files have to be written before Fill, which leaves no room for them.
    for (const std::string& file : c.earlier) {
      fs::create_directories(fs::path(disk + "/" + file).parent_path());
      WriteText(disk + "/" + file, "earlier " + file + "\n");
    }
    small.Fill();
    const std::map<std::string, std::string> before = Files(disk);
    std::vector<std::string> args = {"run", Demo(), "--until", "2", "--quiet"};
    const std::vector<std::string> more = c.args(disk, dir);
    args.insert(args.end(), more.begin(), more.end());
    ProgramResult r = RunSim(args);
    // 1 stands for a run that failed at an output; a disk found unwritable before the flight gives
    // 2, as the next test checks.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string message = "veltrix-sim: cannot write " + disk + "/" + c.failing + ": No space left on device";
    // Compared from position 0, so this must be the first thing said on standard error, not just
    // one message among others.
    EXPECT_EQ(r.err.compare(0, message.size(), message), 0) << r.err;
    // Nothing of the earlier run changed; what this one leaves is its named partial file, if any.
    std::map<std::string, std::string> after = Files(disk);
    // after[path] makes an empty entry for a file that has gone, which then differs from the
    // earlier text and fails. The paths come from before, so no stray entry reaches the next loop.
    for (const auto& [path, text] : before) EXPECT_EQ(after[path], text) << path;
    // A file that was not there before is allowed only for a streamed output, and only if the
    // message tells the user where it was kept.
    for (const auto& [path, text] : after) {
      if (before.count(path)) continue;
      EXPECT_TRUE(c.streamed && r.err.find("kept in " + path) != std::string::npos) << "left " << path << "; " << r.err;
    }
  }
}

// A recording that cannot start (the live page's, or run's) leaves no empty folder behind it.
TEST(FullDiskTest, ARecordingThatCannotStartLeavesNoFolder) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string disk = dir + "/disk";
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << small.why();
  small.Fill();
  ProgramResult r = RunSim({"run", Demo(), "--until", "0.1", "--quiet", "--record", disk + "/fresh/rec"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(disk + "/fresh/rec"));
}

TEST(FullDiskTest, AReadOnlyDiskIsFoundBeforeTheFlight) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string disk = dir + "/disk";
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << small.why();
  // Written while the disk still takes writes; it is the existing file that the --save case aims
  // at.
  WriteText(disk + "/old.scn", "earlier\n");
  if (!small.MakeReadOnly()) GTEST_SKIP() << "cannot remount the tmpfs read-only: " << std::strerror(errno);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // For a new file or a new folder the message names the folder that would have to hold it; for a
  // file that exists, the file itself.
  const Case cases[] = {
      {{"--trace", disk + "/t.csv"},
       "--trace " + disk + "/t.csv: cannot write in the folder " + disk + ": Read-only file system"},
      {{"--save", disk + "/old.scn"}, "--save " + disk + "/old.scn: Read-only file system"},
      {{"--png", disk + "/png"},
       "--png " + disk + "/png: cannot write in the folder " + disk + ": Read-only file system"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", Demo(), "--until", "0.1", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The refused --save must not have emptied or replaced the file it was aimed at.
  EXPECT_EQ(ReadText(disk + "/old.scn"), "earlier\n");
}

// Standard output on a full device: what a command prints is part of its result, so a write that does
// not get there is status 1 with the reason, as GNU tools say it.
TEST(FullDiskTest, StandardOutputThatCannotBeWrittenIsAFailureWithTheReason) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/t.csv", "t,vessel,mass_kg\n0,A,1\n");
  const std::vector<std::vector<std::string>> commands = {
      {"inspect", "VELTRIX", "--json"},
      {"diff", dir + "/t.csv", dir + "/t.csv"},
      {"diff", dir + "/t.csv", dir + "/t.csv", "--json"},
      {"--help"},
      {"diff", "--help"},
      {"run", Demo(), "--until", "0.1"},  // the run's summary
  };
  for (const std::vector<std::string>& args : commands) {
    std::string command = "'" + sim::ProgramDirectory() + "/veltrix-sim'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >/dev/full 2>'" + dir + "/err.txt'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << command;
    EXPECT_EQ(ReadText(dir + "/err.txt"), "veltrix-sim: cannot write standard output: No space left on device\n")
        << command;
  }
}

}  // namespace
}  // namespace vxtest

#endif
