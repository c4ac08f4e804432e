#include "sim/flight/output_checks.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/files/file_write.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

namespace fs = std::filesystem;

enum class Use { kInput, kSave, kOutput };

struct NamedFile {
  std::string role;  // how the user named it, for the message
  std::string path;
  Use use;
  bool folder_made_by_run = false;  // the recording's and the report's files: the run makes their folder
};

std::vector<NamedFile> NamedFiles(const RunOptions& options, const FlightInputs& inputs) {
  std::vector<NamedFile> files;
  auto add_recording = [&](const std::string& dir, const std::string& option, Use use) {
    for (const char* name : {"scenario.scn", "events.log", "inputs.log"}) {
      files.push_back({option + "'s " + name, dir + "/" + name, use, true});
    }
  };
  if (!options.scenario.empty()) files.push_back({"SCENARIO", options.scenario, Use::kInput});
  if (!options.script.empty()) files.push_back({"--script", options.script, Use::kInput});
  if (!options.playback_dir.empty()) add_recording(options.playback_dir, "--playback", Use::kInput);
  if (!options.save.empty()) files.push_back({"--save", options.save, Use::kSave});
  for (const ScriptEvent& event : inputs.script.events) {
    if (event.kind != ScriptEventKind::kSave) continue;
    files.push_back({inputs.script.path + ":" + std::to_string(event.line) + ": save", event.text, Use::kSave});
  }
  if (!options.trace.empty()) files.push_back({"--trace", options.trace, Use::kOutput});
  if (!options.record_dir.empty()) add_recording(options.record_dir, "--record", Use::kOutput);
  // "-" is standard output, no file to check.
  if (!options.summary_json.empty() && options.summary_json != "-") {
    files.push_back({"--summary-json", options.summary_json, Use::kOutput});
  }
  if (!options.junit.empty()) files.push_back({"--junit", options.junit, Use::kOutput});
  if (!options.report_dir.empty()) {
    files.push_back({"--report's report.html", options.report_dir + "/report.html", Use::kOutput, true});
  }
  return files;
}

// The file a path finally names, made absolute and normal so that two spellings of one new file
// compare equal.
fs::path Identity(const std::string& path) {
  std::string ignored;
  fs::path target = WriteTarget(path, &ignored);
  if (target.empty()) target = path;
  std::error_code ec;
  fs::path normal = fs::weakly_canonical(fs::absolute(target, ec), ec);
  return ec ? fs::absolute(target, ec).lexically_normal() : normal;
}

// Whether two existing files are one, links (/dev/stdout too) followed. std::filesystem::equivalent
// refuses pipes and devices, which are just as much one file when named twice.
bool SameExistingFile(const std::string& a, const std::string& b) {
#if defined(_WIN32)
  std::error_code ec;
  return fs::equivalent(a, b, ec);
#else
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    // A character device such as the null device takes any number of writers without harm.
    return SameExistingFile(a, b) && !fs::is_character_file(a, ec);
  }
  return Identity(a) == Identity(b);
}

// The folder an output goes into must be there, or be the recording's, which the run makes first.
bool CheckFolder(const NamedFile& file, const std::string& record_dir, std::string* error) {
  fs::path folder = Identity(file.path).parent_path();
  std::error_code ec;
  if (fs::is_directory(folder, ec) || file.folder_made_by_run) return true;
  if (!record_dir.empty() && folder == Identity(record_dir + "/x").parent_path()) return true;
  // As the user wrote it, or as the link names it.
  std::string ignored;
  fs::path target = WriteTarget(file.path, &ignored);
  std::string named = (target.empty() ? fs::path(file.path) : target).parent_path().string();
  *error = file.role + " " + file.path + ": the folder " + (named.empty() ? "." : named) +
           (fs::exists(folder, ec) ? " is not a folder" : " does not exist");
  return false;
}

std::string Reason(int err) { return std::generic_category().message(err); }

// Why the run could not make or write files in folder, or in the folder it would make there; empty
// when it can. Checked as the system would check the run's own writes.
std::string FolderUnwritable(fs::path folder) {
  if (folder.empty()) folder = ".";
  std::error_code ec;
  while (!fs::exists(folder, ec)) {
    const fs::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent.empty() ? fs::path(".") : parent;  // "out" is made in the working folder
  }
#if defined(_WIN32)
  (void)folder;
  return "";
#else
  if (access(folder.c_str(), W_OK | X_OK) == 0) return "";
  return "cannot write in the folder " + folder.string() + ": " + Reason(errno);
#endif
}

// Why an output cannot be written; empty when it can.
std::string Unwritable(const NamedFile& file) {
  std::string loop;
  // A loop of links: a save or the JSON would fail only at the end of the flight.
  if (!file.folder_made_by_run && WriteTarget(file.path, &loop).empty()) return loop;
  std::error_code ec;
  const fs::file_status status = fs::status(file.path, ec);
  if (fs::is_directory(status)) return "is a folder";
  // The longest name the common file systems take; a longer one fails only at the end of the run.
  if (fs::path(file.path).filename().string().size() > 255) return Reason(ENAMETOOLONG);
  if (fs::exists(status)) {
#if defined(_WIN32)
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) return "is read-only";
#else
    if (access(file.path.c_str(), W_OK) != 0) return errno == EACCES ? "is read-only" : Reason(errno);
#endif
    if (!fs::is_regular_file(status)) return "";  // a FIFO or a device is written into where it is
  }
  if (file.folder_made_by_run) return "";  // checked with the folder
  return FolderUnwritable(Identity(file.path).parent_path());
}

#if defined(_WIN32)
// What the run adds to a vessel's name in a file's name in a folder of its own: its picture or frame and
// a temporary file's suffix (".Tanker-1-pipe-0001.png.4294967295-99.tmp" is 31 beyond the name).
constexpr std::size_t kRunFileSuffix = 48;

// The longest path Windows opens, in UTF-16 units: MAX_PATH with its terminator, unless the system and
// the program both take long paths (then the file system's own limit).
std::size_t WindowsPathLimit() {
  using Query = BOOLEAN(WINAPI*)();
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Through void (*)(): GetProcAddress's type is not the function's.
  const auto query = ntdll ? reinterpret_cast<Query>(
                                 reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")))
                           : nullptr;
  return query && query() ? 32767 : MAX_PATH;
}
#else
// The longest name the run gives a file in a folder of its own: a vessel's name (64 at most), its picture or
// frame, and a temporary file's suffix.
constexpr std::size_t kLongestRunFileName = 128;
#endif

// Why the system would refuse names in the folder dir as too long; empty when it takes them. longest:
// the longest vessel name of the flight.
std::string NameTooLong(const std::string& dir, std::size_t longest) {
  for (const fs::path& part : fs::path(dir)) {
    if (part.string().size() > 255) return Reason(ENAMETOOLONG) + " (a part of it is over 255 bytes)";
  }
  std::error_code ec;
#if defined(_WIN32)
  // Windows' limit is a short one, so the files' names are counted as they will be.
  const std::size_t limit = WindowsPathLimit();
  if (fs::absolute(dir, ec).wstring().size() + 1 + longest + kRunFileSuffix >= limit) {
    return Reason(ENAMETOOLONG) + " (its files' paths would be over " + std::to_string(limit - 1) + " characters)";
  }
#else
  (void)longest;
  if (fs::absolute(dir, ec).string().size() + 1 + kLongestRunFileName >= 4096) {
    return Reason(ENAMETOOLONG) + " (its files' paths would be over 4096 bytes)";
  }
#endif
  return "";
}

bool CheckMadeFolder(const std::string& option, const std::string& dir, std::size_t longest, std::string* error) {
  std::error_code ec;
  if (dir.empty()) return true;
  if (const std::string why = NameTooLong(dir, longest); !why.empty()) {
    *error = option + " " + dir + ": " + why;
    return false;
  }
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    *error = option + " " + dir + ": exists and is not a folder";
    return false;
  }
  const std::string why = FolderUnwritable(dir);
  if (why.empty()) return true;
  *error = option + " " + dir + ": " + why;
  return false;
}

// A name among the pictures and pipe frames the run writes into a folder of its own:
// VESSEL-WHAT.png for one of its vessels, or scene.png.
bool IsPictureName(const std::string& name, const std::vector<std::string>& vessels) {
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  if (name == "scene.png") return true;
  for (const std::string& vessel : vessels) {
    if (name.size() > vessel.size() + 1 && name.compare(0, vessel.size() + 1, vessel + "-") == 0) return true;
  }
  return false;
}

// Whether the run writes a file of that name into its --png or --report folder (which hold the same
// pictures) or, frames, into its --pipe-frames folder.
bool IsRunPicture(const std::string& name, const std::vector<std::string>& vessels, bool frames) {
  if (!frames && name == "scene.png") return true;
  for (const std::string& vessel : vessels) {
    if (name.size() <= vessel.size() + 1 || name.compare(0, vessel.size() + 1, vessel + "-") != 0) continue;
    const std::string what = name.substr(vessel.size() + 1);
    if (frames) {
      if (what.size() == 13 && what.compare(0, 5, "pipe-") == 0 && what.compare(9, 4, ".png") == 0 &&
          what.find_first_not_of("0123456789", 5) == 9) {
        return true;
      }
      continue;
    }
    for (const char* picture : {"tex5.png", "tex6.png", "cockpit.png", "vc.png", "side.png"}) {
      if (what == picture) return true;
    }
  }
  return false;
}

}  // namespace

bool CheckOutputs(const RunOptions& options, const FlightInputs& inputs, std::string* error) {
  // The live page's saves and recordings go into --out as they are asked for: a folder that is not
  // one (a file, /dev/null) is refused now, not at the first save.
  const std::string no_folder;
  for (const auto& [option, dir] : {std::pair<const char*, const std::string&>{"--record", options.record_dir},
                                    {"--png", options.png_dir},
                                    {"--report", options.report_dir},
                                    {"--pipe-frames", options.pipe_frames_dir},
                                    {"--out", options.live.on ? options.live.out_dir : no_folder}}) {
    std::size_t longest = 16;  // the recording's and report's own names, and the live page's folders
    for (const ScenarioShip& ship : inputs.scenario.ships) longest = std::max(longest, ship.name.size());
    if (!CheckMadeFolder(option, dir, longest, error)) return false;
  }
  std::vector<NamedFile> files = NamedFiles(options, inputs);
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      bool harmless = files[i].use == files[j].use && files[i].use != Use::kOutput;
      if (harmless || !SameFile(files[i].path, files[j].path)) continue;
      *error = files[j].role + " " + files[j].path + " and " + files[i].role + " " + files[i].path +
               " name the same file";
      return false;
    }
  }
  std::vector<std::string> vessels;
  for (const ScenarioShip& ship : inputs.scenario.ships) vessels.push_back(ship.name);
  // A named output at the name of a picture the run writes would be replaced by it, or replace it.
  for (const NamedFile& file : files) {
    if (file.use == Use::kInput) continue;
    const fs::path named = Identity(file.path);
    for (const auto& [option, dir, frames] :
         {std::tuple<const char*, const std::string&, bool>{"--png", options.png_dir, false},
          {"--report", options.report_dir, false},
          {"--pipe-frames", options.pipe_frames_dir, true}}) {
      if (dir.empty() || Identity(dir + "/x").parent_path() != named.parent_path()) continue;
      const std::string name = named.filename().string();
      if (!IsRunPicture(name, vessels, frames)) continue;
      *error = file.role + " " + file.path + " and " + option + " " + dir + "'s " + (frames ? "frame " : "picture ") +
               name + " name the same file";
      return false;
    }
  }
  for (const NamedFile& file : files) {
    if (file.use == Use::kInput) continue;
    if (!CheckFolder(file, options.record_dir, error)) return false;
    const std::string why = Unwritable(file);
    if (why.empty()) continue;
    *error = file.role + " " + file.path + ": " + why;
    return false;
  }
  return true;
}

bool CheckOutputsSpareLoadedFiles(const RunOptions& options, const FlightInputs& inputs,
                                  const std::vector<std::string>& loaded, const std::vector<std::string>& vessel_names,
                                  std::string* error) {
  const std::vector<NamedFile> files = NamedFiles(options, inputs);
  for (const std::string& input : loaded) {
    for (const NamedFile& file : files) {
      if (file.use == Use::kInput || !SameFile(file.path, input)) continue;
      *error = file.role + " " + file.path + " and the loaded file " + input + " name the same file";
      return false;
    }
    // The pictures' and frames' names are the run's own, in folders the user names; they replace
    // the name, so a loaded file is hit at its name or, through a link, at the file it names.
    std::string ignored;
    const fs::path target = WriteTarget(input, &ignored);
    for (const fs::path& entry : {fs::path(input), target}) {
      if (entry.empty()) continue;
      const fs::path folder = Identity((entry.parent_path() / "x").string()).parent_path();
      const std::string name = entry.filename().string();
      for (const auto& [option, dir] : {std::pair<const char*, const std::string&>{"--png", options.png_dir},
                                        {"--report", options.report_dir},
                                        {"--pipe-frames", options.pipe_frames_dir}}) {
        if (dir.empty() || Identity(dir + "/x").parent_path() != folder || !IsPictureName(name, vessel_names)) continue;
        *error = std::string(option) + " " + dir + " would write its picture " + name + " over the loaded file " +
                 input;
        return false;
      }
    }
  }
  return true;
}

}  // namespace sim
