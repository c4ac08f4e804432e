// Whole-file reads and writes.
#pragma once

#include <string>

namespace sim {

// An input file, checked as sim/io/input_file.h checks it; for callers that need no reason.
bool ReadFile(const std::string& path, std::string* text);
// Writes through a temporary file and renames it, so a failed write leaves no half file behind.
bool WriteFile(const std::string& path, const std::string& text);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
// The folder holding the running program.
std::string ProgramDirectory();

}  // namespace sim
