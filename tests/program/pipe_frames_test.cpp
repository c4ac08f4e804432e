// --pipe-frames: the side view written while the pipe moves, and only then.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

namespace fs = std::filesystem;

std::string Frame(const std::string& dir, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "/Tanker-1-pipe-%04d.png", n);
  return dir + name;
}

// Width and height from a PNG's header chunk.
bool PngSize(const std::string& png, int* width, int* height) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) return false;
  auto be32 = [&png](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
                            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
  };
  *width = be32(16), *height = be32(20);
  return true;
}

TEST(PipeFrames, AShortNumberedSequenceWhileThePipeDeploysAndNoneAtRest) {
  const std::string dir = ScratchDirForCurrentTest();
  const std::string demo = sim::ProgramDirectory() + "/flights/demo.scn";
  // The pipe deploys at 0.15 a second from 1 s: out by about 7.7 s, resting after.
  WriteText(dir + "/deploy.inp", "1 key 25\n");
  ProgramResult r = RunSim(
      {"run", demo, "--script", dir + "/deploy.inp", "--until", "12", "--pipe-frames", dir + "/frames", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  int frames = 0;
  while (Exists(Frame(dir + "/frames", frames + 1))) ++frames;
  // A frame every 0.5 s of a 6.7 s motion, its first step's and its resting pose's: about 15.
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 17);
  const std::string first = ReadText(Frame(dir + "/frames", 1)), last = ReadText(Frame(dir + "/frames", frames));
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(first, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 400);
  EXPECT_NE(first, last) << "the pipe moved between the first and the last frame";

  // Frames an earlier run left there are removed once the new ones are written, whoever's they were;
  // nothing else is touched.
  const std::string again = dir + "/again";
  fs::create_directories(again);
  for (const char* name : {"Tanker-1-pipe-0099.png", "Other-pipe-0001.png", "notes.txt", "Tanker-1-pipe-1.png"}) {
    WriteText(again + "/" + name, "earlier\n");
  }
  ASSERT_EQ(
      RunSim({"run", demo, "--script", dir + "/deploy.inp", "--until", "2", "--pipe-frames", again, "--quiet"}).status,
      0);
  EXPECT_TRUE(Exists(Frame(again, 1)));
  EXPECT_FALSE(Exists(again + "/Tanker-1-pipe-0099.png"));
  EXPECT_FALSE(Exists(again + "/Other-pipe-0001.png"));
  EXPECT_TRUE(Exists(again + "/notes.txt"));
  EXPECT_TRUE(Exists(again + "/Tanker-1-pipe-1.png"));  // not a frame's name

  // Nothing moves: no frames.
  ASSERT_EQ(RunSim({"run", demo, "--until", "2", "--pipe-frames", dir + "/still", "--quiet"}).status, 0);
  EXPECT_FALSE(Exists(Frame(dir + "/still", 1)));
}

#if !defined(_WIN32)
// The pictures and frames are the run's own names in its own folders: whatever was planted at one (a
// FIFO nobody reads, a device, a link out of the folder) is replaced by the picture, never opened or
// followed, so the run neither hangs nor writes outside the folder.
TEST(PipeFrames, ANodeOrLinkPlantedAtAPicturesNameIsReplacedNotOpened) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/pump.inp", "0.1 key 25\n");
  WriteText(dir + "/outside.txt", "not the run's\n");
  struct Plant {
    const char* name;
    std::function<bool(const std::string& path)> make;
  };
  const Plant plants[] = {
      {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"a device node (the null device's numbers)",
       [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a link out of the folder",
       [&](const std::string& path) { return symlink((dir + "/outside.txt").c_str(), path.c_str()) == 0; }},
  };
  int row = 0;
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.name);
    const std::string run = dir + "/" + std::to_string(row++);
    fs::create_directories(run + "/png");
    fs::create_directories(run + "/frames");
    if (!plant.make(run + "/png/Tanker-1-side.png") || !plant.make(Frame(run + "/frames", 1))) {
      std::printf("row not run: %s (not permitted here)\n", plant.name);
      continue;
    }
    ProgramResult r = RunSim({"run", sim::ProgramDirectory() + "/flights/demo.scn", "--script", dir + "/pump.inp",
                              "--until", "1", "--png", run + "/png", "--pipe-frames", run + "/frames", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& picture : {run + "/png/Tanker-1-side.png", Frame(run + "/frames", 1)}) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture))) << picture;
      int width = 0, height = 0;
      EXPECT_TRUE(PngSize(ReadText(picture), &width, &height)) << picture;
    }
    EXPECT_EQ(ReadText(dir + "/outside.txt"), "not the run's\n");
  }
}
#endif

}  // namespace
}  // namespace vxtest
