// Writing a whole file so that the user's files are never destroyed and never left half-written.
#pragma once

#include <filesystem>
#include <string>

namespace sim {

// Where a write to path lands: path with its symbolic links followed, the last of which may name a
// file that is not there yet. Empty, with *why, for a loop of links or an unreadable link.
std::filesystem::path WriteTarget(const std::string& path, std::string* why);

// Writes text to path; false with "cannot write PATH: reason" on any failure.
//  - A symbolic link is followed: the file it points to is written and the link stays a link.
//  - A target that exists and is not a regular file (a device, a FIFO) is written directly, since
//    replacing it would destroy the node; every write and the close are checked.
//  - A regular file, or a new one, is written to a temporary file of a unique name in the same folder,
//    synced, renamed over the target and the folder synced, so a crash or a power loss leaves either
//    the old file or the new one. The temporary file never takes the name of an existing file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace sim
