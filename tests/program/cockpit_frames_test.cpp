// Cockpit frames paced apart from the steps: what a run writes is the same whatever the frame rate,
// and pictures show the cockpit as it is at the end even with frames off.
#include <gtest/gtest.h>

#include "sim/files/file_util.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

std::string Demo() { return sim::ProgramDirectory() + "/flights/demo.scn"; }

const char* const kPictures[] = {"Tanker-1-tex5.png", "Tanker-1-tex6.png", "Tanker-1-cockpit.png",
                                 "Tanker-1-vc.png",   "Tanker-1-side.png", "scene.png"};

TEST(CockpitFramesTest, OutputsAreTheSameAtAnyFrameRateAndWithFramesOff) {
  std::string dir = ScratchDirForCurrentTest();
  // The pump out by key and back by the switch: the panel's status line changes on the way.
  WriteText(dir + "/pump.inp", "0.1 key 25\n0.2 key 25 up\n3.0 click 39\n3.5 click 3\n");
  struct Mode {
    const char* name;
    std::vector<std::string> options;
  };
  // A frame after every step, as before frames were paced; the default rate; none but those for the click
  // and the pictures.
  const Mode modes[] = {{"every-step", {"--fps", "1e9"}}, {"default", {}}, {"off", {"--no-frames"}}};
  for (const Mode& mode : modes) {
    std::string out = dir + "/" + mode.name;
    std::vector<std::string> args = {"run",   Demo(),    "--script",         dir + "/pump.inp", "--until",
                                     "4",     "--trace", out + "-trace.csv", "--save",          out + ".scn",
                                     "--png", out,       "--quiet"};
    args.insert(args.end(), mode.options.begin(), mode.options.end());
    ProgramResult r = RunSim(args);
    ASSERT_EQ(r.status, 0) << mode.name << ": " << r.err;
  }
  for (const Mode& mode : {modes[1], modes[2]}) {
    const std::string want = dir + "/every-step", got = dir + "/" + mode.name;
    EXPECT_EQ(ReadText(got + "-trace.csv"), ReadText(want + "-trace.csv")) << mode.name;
    EXPECT_EQ(ReadText(got + ".scn"), ReadText(want + ".scn")) << mode.name;
    for (const char* picture : kPictures) {
      std::string bytes = ReadText(got + "/" + picture);
      EXPECT_FALSE(bytes.empty()) << mode.name << " " << picture;
      EXPECT_TRUE(bytes == ReadText(want + "/" + picture)) << mode.name << " " << picture;
    }
  }
}

// The frames a run paints, as its summary counts them: the pacer's, at the rate asked for for as long as
// the run flies, and one before each click and before the pictures.
TEST(CockpitFramesTest, FramesComeAtTheirRateAcrossTheRunBesidesThoseForClicksAndPictures) {
  const std::string dir = ScratchDirForCurrentTest();
  WriteText(dir + "/click.inp", "0.5 click 39\n");
  auto frames_and_wall = [&](std::vector<std::string> options, double* wall) {
    std::vector<std::string> args = {"run", Demo()};
    args.insert(args.end(), options.begin(), options.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 0) << r.err;
    int frames = -1;
    std::size_t at = r.out.find(" cockpit frame(s) painted");
    if (at != std::string::npos) frames = std::stoi(r.out.substr(r.out.rfind('\n', at) + 1));
    std::size_t w = r.out.find("  wall time ");
    if (wall && w != std::string::npos) *wall = std::stod(r.out.substr(w + 12));
    return frames;
  };
  struct Case {
    std::vector<std::string> options;
    int frames;
  };
  const Case cases[] = {
      {{"--until", "1", "--fps", "1e9"}, 50},  // after every one of the 50 steps
      {{"--until", "1", "--no-frames"}, 0},
      {{"--until", "1", "--no-frames", "--script", dir + "/click.inp"}, 1},
      {{"--until", "1", "--no-frames", "--png", dir + "/png"}, 1},
      {{"--until", "1", "--fps", "1e9", "--script", dir + "/click.inp", "--png", dir + "/png2"}, 52},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frames_and_wall(c.options, nullptr), c.frames) << c.options.back();
  }
  // Paced by the wall clock: a million steps take a tenth of a second or more, so a thousand frames a
  // second paint several, and never more than the rate allows in the run's wall time (the first at once).
  double wall = 0;
  const int paced = frames_and_wall({"--until", "20000", "--fps", "1000"}, &wall);
  EXPECT_GE(paced, 3) << wall << " s";
  EXPECT_LE(paced, 1000 * wall + 2) << wall << " s";
}

TEST(CockpitFramesTest, BadFrameOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--fps", "0"}, "--fps needs a positive number of frames a second, not '0'"},
      {{"--fps", "fast"}, "--fps needs a positive number of frames a second, not 'fast'"},
      {{"--fps"}, "--fps needs a value"},
      {{"--no-frames=1"}, "--no-frames takes no value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", Demo(), "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vxtest
