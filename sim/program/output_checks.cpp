#include "sim/program/output_checks.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "sim/files/file_write.h"

#if !defined(_WIN32)
#include <sys/stat.h>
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
  std::string named = fs::path(file.path).parent_path().string();  // as the user wrote it
  *error = file.role + " " + file.path + ": the folder " + (named.empty() ? "." : named) +
           (fs::exists(folder, ec) ? " is not a folder" : " does not exist");
  return false;
}

bool CheckMadeFolder(const std::string& option, const std::string& dir, std::string* error) {
  std::error_code ec;
  if (dir.empty() || !fs::exists(dir, ec) || fs::is_directory(dir, ec)) return true;
  *error = option + " " + dir + ": exists and is not a folder";
  return false;
}

}  // namespace

bool CheckOutputs(const RunOptions& options, const FlightInputs& inputs, std::string* error) {
  for (const auto& [option, dir] : {std::pair<const char*, const std::string&>{"--record", options.record_dir},
                                     {"--png", options.png_dir},
                                     {"--report", options.report_dir},
                                     {"--pipe-frames", options.pipe_frames_dir}}) {
    if (!CheckMadeFolder(option, dir, error)) return false;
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
  for (const NamedFile& file : files) {
    if (file.use != Use::kInput && !CheckFolder(file, options.record_dir, error)) return false;
  }
  return true;
}

}  // namespace sim
