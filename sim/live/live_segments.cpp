/*
 * Works out numbered names by string work alone, then renames an ended segment's outputs to them
 * one at a time; the first failed move ends the loop, with earlier moves left in place and already
 * listed in *kept.
 */
#include "sim/live/live_segments.h"

#include <cstdio>
#include <filesystem>

namespace sim {
namespace fs = std::filesystem;

std::string SegmentName(const std::string& path, long segment) {
  std::string base = path;
  while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  const std::size_t slash = base.find_last_of("/\\");
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = base.rfind('.');
  // A dot in a parent folder does not count either: for runs.d/trace the dot is at 4 and the name
  // starts at 7, giving runs.d/trace.001.
  if (dot == std::string::npos || dot <= name) dot = base.size();  // no extension (a leading dot is none)
  char number[24];
  std::snprintf(number, sizeof number, ".%03ld", segment);
  return base.substr(0, dot) + number + base.substr(dot);
}

bool KeepSegment(const RunOptions& options, long segment, std::vector<std::string>* kept, std::string* error,
                 bool pipe_frames) {
  static const std::string kNone;
  struct Output {
    const std::string& path;
    bool folder;
  };
  for (const Output& out : {Output{options.trace, false}, Output{options.record_dir, true},
                            Output{pipe_frames ? options.pipe_frames_dir : kNone, true}}) {
    if (out.path.empty()) continue;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(out.path, ec);
    // Links are not followed, so a linked output is skipped like a missing one, without an error.
    if (out.folder ? !fs::is_directory(status) : !fs::is_regular_file(status)) continue;
    const std::string to = SegmentName(out.path, segment);
    if (out.folder) fs::remove_all(to, ec);  // a folder is not replaced by rename
    // A failed removal is not reported by itself; the rename decides the outcome.
    ec.clear();
    fs::rename(out.path, to, ec);
    if (ec) {
      *error = "could not keep " + out.path + " as " + to + ": " + ec.message();
      return false;
    }
    kept->push_back(out.folder ? to + "/" : to);
  }
  return true;
}

}  // namespace sim
