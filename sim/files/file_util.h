// Whole-file reads, folders, and where the program is. Writing is in file_write.h.
#pragma once

#include <string>

namespace sim {

// An input file, checked as sim/io/input_file.h checks it; for callers that need no reason.
bool ReadFile(const std::string& path, std::string* text);
// Creates a folder and its parents; true when it exists afterwards, else false with
// "cannot write PATH: reason" when error is given.
bool MakeDirectories(const std::string& path, std::string* error = nullptr);
// The folder holding the running program.
std::string ProgramDirectory();

}  // namespace sim
