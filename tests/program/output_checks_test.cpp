// The checks made before a run: a file named twice among the inputs and outputs, or an output whose
// folder is missing, stops the run with status 2 before anything is written.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>

#include "sim/files/file_util.h"
#include "sim/flight/output_checks.h"
#include "tests/fixtures/program_runner.h"

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// Every file below dir with its content: what a refused run must leave exactly as it was.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Keyed by path, so comparing two snapshots shows an added, removed or changed file alike.
  std::map<std::string, std::string> files;
  // The iterator lists links to folders but does not descend into them, so a link cannot lead the
  // walk out of dir.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    std::error_code ec;  // a loop of links has no status
    // The status follows links: a link to a file is stored with its target's content, so a write
    // through the link shows too. With ec given, a loop of links yields false instead of an
    // exception.
    files[entry.path().string()] = entry.is_regular_file(ec) ? ReadText(entry.path().string()) : "(not a file)";
  }
  return files;
}

// Every row is a run that must be refused. As none of them may change the folder, one snapshot
// taken before the loop serves for all rows.
TEST(OutputChecksTest, AFileNamedTwiceOrAMissingFolderStopsTheRunBeforeAnythingIsWritten) {
  const std::string base = ScratchDirForCurrentTest();
  const std::string d = base + "/files";
  fs::create_directories(d);
  const std::string in = d + "/in.scn";
  WriteText(in, ReadText(sim::ProgramDirectory() + "/flights/demo.scn"));
  WriteText(d + "/s.inp", "0.1 key 25\n");
  WriteText(d + "/save-trace.inp", "0.1 key 25\n0.2 save " + d + "/t.csv\n");
  WriteText(d + "/save-missing.inp", "0.2 save " + d + "/no/such/mid.scn\n");
  WriteText(d + "/t.csv", "the user's old trace\n");
  WriteText(d + "/plain-file", "not a folder\n");
  // These folders exist beforehand, so the rows that use them are refused for a clash of names and
  // not for a missing folder.
  for (const char* folder : {"/rp", "/p", "/f"}) fs::create_directories(d + folder);
  // Makes a real recording, whose inputs.log the --playback row then names as its trace. It has to
  // come before the snapshot, since this run does write files.
  ASSERT_EQ(RunSim({"run", in, "--until", "0.1", "--record", d + "/rec", "--quiet"}).status, 0);

  struct Case {
    std::vector<std::string> args;  // after "run"
    // A part of the error text is enough: the test searches for it in the output, so a row can
    // leave out the end of a long message.
    std::string message;
  };
  // Paths are compared by the file they lead to, not by spelling: /./x/../t.csv is t.csv although
  // no folder x is made. The first row names an existing folder twice, and the clash is what gets
  // reported. The 300-character names exceed the 255 that common file systems allow, and the
  // expected text is taken from the standard library, as its wording differs between platforms.
  std::vector<Case> cases = {
      {{in, "--save", d + "/f", "--trace", d + "/f"}, "--save " + d + "/f and --trace " + d + "/f name the same file"},
      {{in, "--trace", in}, "SCENARIO " + in + " and --trace " + in + " name the same file"},
      {{in, "--save", in}, "SCENARIO " + in + " and --save " + in + " name the same file"},
      {{in, "--script", d + "/s.inp", "--trace", d + "/s.inp"}, "--script " + d + "/s.inp and --trace"},
      {{in, "--record", d + "/new-rec", "--trace", d + "/new-rec/events.log"},
       "and --record's events.log " + d + "/new-rec/events.log name the same file"},
      {{in, "--trace", d + "/./x/../t.csv", "--save", d + "/t.csv"}, "name the same file"},
      {{in, "--script", d + "/save-trace.inp", "--trace", d + "/t.csv"},
       "save-trace.inp:2: save " + d + "/t.csv and --trace"},
      {{"--playback", d + "/rec", "--trace", d + "/rec/inputs.log"},
       "--playback's inputs.log " + d + "/rec/inputs.log and --trace"},
      {{in, "--save", d + "/no/such/out.scn"},
       "--save " + d + "/no/such/out.scn: the folder " + d + "/no/such does not exist"},
      {{in, "--summary-json", d + "/o", "--junit", d + "/o"},
       "--summary-json " + d + "/o and --junit " + d + "/o name the same file"},
      {{in, "--script", d + "/s.inp", "--junit", d + "/s.inp"}, "--script " + d + "/s.inp and --junit"},
      {{in, "--trace", d + "/t.csv", "--summary-json", d + "/t.csv"}, "--trace " + d + "/t.csv and --summary-json"},
      {{in, "--junit", d + "/no/j.xml"}, "--junit " + d + "/no/j.xml: the folder " + d + "/no does not exist"},
      {{in, "--trace", d + "/no/t.csv"}, "--trace " + d + "/no/t.csv: the folder " + d + "/no does not exist"},
      {{in, "--trace", d + "/plain-file/t.csv"}, "the folder " + d + "/plain-file is not a folder"},
      {{in, "--script", d + "/save-missing.inp"}, "save-missing.inp:1: save " + d + "/no/such/mid.scn: the folder"},
      {{in, "--record", d + "/plain-file"}, "--record " + d + "/plain-file: exists and is not a folder"},
      {{in, "--png", d + "/plain-file"}, "--png " + d + "/plain-file: exists and is not a folder"},
      {{in, "--pipe-frames", d + "/plain-file"}, "--pipe-frames " + d + "/plain-file: exists and is not a folder"},
      {{in, "--report", d, "--save", d + "/report.html"},
       "and --report's report.html " + d + "/report.html name the same file"},
      {{in, "--save", d}, "--save " + d + ": is a folder"},
      {{in, "--trace", d + "/" + std::string(300, 'n')},
       "--trace " + d + "/" + std::string(300, 'n') + ": " + std::generic_category().message(ENAMETOOLONG)},
      // A named output where the run writes a picture or a frame of its own.
      {{in, "--trace", d + "/rp/Tanker-1-side.png", "--report", d + "/rp"},
       "--trace " + d + "/rp/Tanker-1-side.png and --report " + d +
           "/rp's picture Tanker-1-side.png name the same file"},
      {{in, "--save", d + "/p/Tanker-1-cockpit.png", "--png", d + "/p/"},
       "--save " + d + "/p/Tanker-1-cockpit.png and --png " + d + "/p/'s picture Tanker-1-cockpit.png"},
      {{in, "--summary-json", d + "/p/scene.png", "--png", d + "/p"}, "--summary-json " + d + "/p/scene.png and --png"},
      {{in, "--summary-json", d + "/f/Tanker-1-pipe-0001.png", "--pipe-frames", d + "/f"},
       "--summary-json " + d + "/f/Tanker-1-pipe-0001.png and --pipe-frames " + d +
           "/f's frame Tanker-1-pipe-0001.png"},
      // Names the file system would refuse only when the outputs are written, after the flight.
      {{in, "--png", d + "/" + std::string(300, 'p')},
       "--png " + d + "/" + std::string(300, 'p') + ": " + std::generic_category().message(ENAMETOOLONG)},
      {{in, "--record", d + "/" + std::string(300, 'r') + "/rec"},
       "--record " + d + "/" + std::string(300, 'r') + "/rec: " + std::generic_category().message(ENAMETOOLONG)},
      {{in, "--report", d + "/" + std::string(300, 'q')}, std::generic_category().message(ENAMETOOLONG)},
  };
#if !defined(_WIN32)
  // A relative target is resolved from the link's own folder, so link.csv and t.csv are one file
  // under two names.
  fs::create_symlink("t.csv", d + "/link.csv");
  cases.push_back({{in, "--trace", d + "/link.csv", "--save", d + "/t.csv"}, "name the same file"});
  // The folder missing is the one the link names.
  fs::create_symlink("nowhere/x.scn", d + "/dangling.scn");
  // The link exists but its target's folder does not. The message must name that folder, nowhere,
  // and not the one holding the link, which is present.
  cases.push_back({{in, "--save", d + "/dangling.scn"},
                   "--save " + d + "/dangling.scn: the folder " + d + "/nowhere does not exist"});
  // A link to itself never resolves, so the check has to end with an error instead of following it
  // forever.
  fs::create_symlink("loop.scn", d + "/loop.scn");
  cases.push_back({{in, "--save", d + "/loop.scn"}, "--save " + d + "/loop.scn: too many levels of symbolic links"});
  // Each round adds 201 bytes, and each name stays at 200, within the limit for a single name. The
  // row therefore meets the limit on the whole path and not the one on a name. The folders are
  // never created.
  std::string deep = d;
  while (deep.size() < 4100) deep += "/" + std::string(200, 'z');
  cases.push_back({{in, "--png", deep}, "(its files' paths would be over 4096 bytes)"});
#else
  // Windows opens paths of MAX_PATH at most (without long paths, as here): a folder its files would not
  // fit in is refused before the flight, not when the pictures are written.
  std::string deep = d;
  while (deep.size() < 300) deep += "/" + std::string(40, 'z');
  // The four options that take a folder. Names of 40 characters keep each part short, so the total
  // length is what is refused; 259 is MAX_PATH, 260, less the terminating null.
  for (const char* option : {"--png", "--record", "--report", "--pipe-frames"}) {
    cases.push_back({{in, option, deep},
                     std::string(option) + " " + deep + ": " + std::generic_category().message(ENAMETOOLONG) +
                         " (its files' paths would be over 259 characters)"});
  }
#endif
  // Taken once the recording and the links are in place, since anything made later would count as
  // a change by the run.
  const std::map<std::string, std::string> before = Snapshot(d);
  for (const Case& c : cases) {
    // Names the row in every failure below, as all rows share the same checks.
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.emplace_back("--quiet");
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Compared inside EXPECT_TRUE so that a failure prints this sentence and not the content of
    // every file.
    EXPECT_TRUE(Snapshot(d) == before) << "the refused run wrote or changed a file";
  }
}

#if !defined(_WIN32)
// The report's page and pictures are the run's own names: a link planted at report.html is replaced, not
// followed; a --png folder that is the report's under another spelling gets each picture once.
TEST(OutputChecksTest, TheReportsPageReplacesAPlantedLinkAndOneFolderGetsEachPictureOnce) {
  const std::string d = ScratchDirForCurrentTest();
  WriteText(d + "/outside.html", "not the run's\n");
  fs::create_directories(d + "/rp");
  // If the run opened report.html for writing, the page would go through this link into
  // outside.html.
  fs::create_symlink(d + "/outside.html", d + "/rp/report.html");
  // Both options name the same folder, the second time with /./ and a trailing slash.
  ProgramResult r = RunSim({"run", sim::ProgramDirectory() + "/flights/demo.scn", "--until", "0.1", "--report",
                            d + "/rp", "--png", d + "/./rp/"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(d + "/outside.html"), "not the run's\n");
  // symlink_status looks at the entry itself. A plain is_regular_file on the path would follow the
  // link and pass even if the link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d + "/rp/report.html")));
  EXPECT_NE(ReadText(d + "/rp/report.html").find("<html"), std::string::npos);
  std::size_t cockpits = 0;
  // Counts how often the run's output names the cockpit picture. The search resumes one character
  // after each match; a picture written once for each option would be counted twice.
  for (std::size_t at = 0; (at = r.out.find("Tanker-1-cockpit.png", at)) != std::string::npos; ++at) ++cockpits;
  EXPECT_EQ(cockpits, 1u) << r.out;
}

// The program's folder copied (modules, meshes, textures, classes), so a run can be aimed at the files
// it loads without touching the build's.
std::string CopyOfProgramFolder(const std::string& dir) {
  // The caller must have made dir: copying a folder creates its last level but not the levels
  // above it.
  const std::string here = sim::ProgramDirectory();
  for (const char* folder : {"Modules", "Meshes", "Textures", "Config"}) {
    std::error_code ec;
    // With ec given, a failed copy does not throw, so a folder that is missing here is simply
    // absent from the copy.
    fs::copy(here + "/" + folder, dir + "/" + folder, fs::copy_options::recursive, ec);
  }
  return dir;
}

// The run must know its loaded files before it accepts an output: the vessel's class file and
// module, its mesh and its textures, whether an output names one directly, through a script's save
// or through a link.
TEST(OutputChecksTest, NoOutputMayReplaceAClassFileModuleMeshOrTextureTheRunLoaded) {
  const std::string d = CopyOfProgramFolder(ScratchDir("data"));
  const std::string module = d + "/Modules/VELTRIX.so", mesh = d + "/Meshes/tormuk/veltrix.msh",
                    hull = d + "/Textures/tormuk/hull.dds", pipe = d + "/Textures/tormuk/pipe.dds";
  WriteText(d + "/save-texture.inp", "0.1 save " + hull + "\n");
  fs::create_directories(d + "/rec");
  // The user names just the folder; events.log is the run's own name in it, and here it leads to
  // the module.
  fs::create_symlink(module, d + "/rec/events.log");
  fs::create_directories(d + "/rep");
  fs::create_symlink(mesh, d + "/rep/report.html");
  // Textures that are links to files named as the run's pictures and frames are.
  fs::create_directories(d + "/png");
  fs::create_directories(d + "/frames");
  // The real texture takes the name of a picture the run writes, and its old path becomes a link
  // to it. The run still loads it by the old path, but writing the picture would destroy it. The
  // pipe texture gets the same treatment with a frame's name.
  fs::rename(hull, d + "/png/Tanker-1-side.png");
  fs::create_symlink(d + "/png/Tanker-1-side.png", hull);
  fs::rename(pipe, d + "/frames/Tanker-1-pipe-0001.png");
  fs::create_symlink(d + "/frames/Tanker-1-pipe-0001.png", pipe);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The messages name a texture by the path it was loaded from, hull or pipe, although the file
  // itself now lies in the output folder.
  const Case cases[] = {
      {{"--trace", module}, "--trace " + module + " and the loaded file " + module + " name the same file"},
      {{"--save", module}, "--save " + module + " and the loaded file"},
      {{"--trace", mesh}, "--trace " + mesh + " and the loaded file"},
      {{"--save", d + "/Config/Vessels/VELTRIX.cfg"},
       "--save " + d + "/Config/Vessels/VELTRIX.cfg and the loaded file"},
      {{"--save", mesh}, "--save " + mesh + " and the loaded file"},
      {{"--script", d + "/save-texture.inp"}, "save-texture.inp:1: save " + hull + " and the loaded file"},
      {{"--record", d + "/rec"}, "--record's events.log " + d + "/rec/events.log and the loaded file " + module},
      {{"--report", d + "/rep"}, "--report's report.html " + d + "/rep/report.html and the loaded file " + mesh},
      {{"--png", d + "/png"},
       "--png " + d + "/png would write its picture Tanker-1-side.png over the loaded file " + hull},
      {{"--pipe-frames", d + "/frames"},
       "--pipe-frames " + d + "/frames would write its picture Tanker-1-pipe-0001.png over the loaded file " + pipe},
  };
  // Covers the copied modules, meshes and textures as well, so damage to a loaded file shows as a
  // change.
  const std::map<std::string, std::string> before = Snapshot(d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The scenario comes from the program's own folder, while --modules and --data send the
    // loading to the copy, whose paths the rows name.
    std::vector<std::string> args = {"run",       sim::ProgramDirectory() + "/flights/demo.scn",
                                     "--modules", d + "/Modules",
                                     "--data",    d,
                                     "--until",   "1",
                                     "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunSim(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(Snapshot(d) == before) << "the refused run wrote or changed a file";
  }
}
#endif

// Calls the check directly, so no flight is made and none of these outputs is written.
TEST(OutputChecksTest, OutputsNamedRelativeToTheWorkingFolderPassTheirChecks) {
  const std::string d = ScratchDir("work");
  const fs::path was = fs::current_path();
  // The working folder belongs to the whole process. It is put back before the result is checked,
  // so a failed expectation does not leave later tests in the wrong folder.
  fs::current_path(d);
  sim::RunOptions options;
  options.scenario = "in.scn";
  // A bare name has an empty parent path, which must count as the working folder and not as a
  // missing one.
  options.save = "out.scn";
  options.trace = "t.csv";
  options.png_dir = "png";
  // The test makes no rec folder. A folder output may have missing parents, unlike a file output,
  // whose folder must exist.
  options.record_dir = "rec/deeper";
  options.pipe_frames_dir = "frames";
  std::string error;
  const bool ok = sim::CheckOutputs(options, sim::FlightInputs(), &error);
  fs::current_path(was);
  EXPECT_TRUE(ok) << error;
}

TEST(OutputChecksTest, SavesMayShareAFileAndTheNullDeviceTakesEveryOutput) {
  const std::string d = ScratchDirForCurrentTest();
  // The script saves to the file that --save also names. Two saves may share a file, unlike a save
  // and a trace.
  WriteText(d + "/s.inp", "0.1 key 25\n0.2 save " + d + "/out.scn\n");
  std::vector<std::string> args = {"run",      sim::ProgramDirectory() + "/flights/demo.scn",
                                   "--until",  "0.5",
                                   "--script", d + "/s.inp",
                                   "--save",   d + "/out.scn",
                                   "--quiet"};
#if !defined(_WIN32)
  // The null device is not a regular file, yet it must be accepted as an output.
  args.insert(args.end(), {"--trace", "/dev/null"});
#endif
  ProgramResult r = RunSim(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // The pipe moves 0.15 a second from the key press at 0.1 s. By the end at 0.5 s it is at 0.4 *
  // 0.15 = 0.06, whereas the save at 0.2 s would show about 0.015.
  EXPECT_NE(ReadText(d + "/out.scn").find("PIPE 3 0.0600"), std::string::npos);  // the end state, not the mid save
}

}  // namespace
}  // namespace vxtest
