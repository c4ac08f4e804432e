// The page's saves and recordings, numbered in --out (save-001.scn, recording-001/): the first number
// free of anything (a dangling link counts, so nothing is ever written through one), at most
// kMaxLiveOutputs of each kind, and saves no faster than one each kLiveSaveInterval: a page, or a
// script posting to it, cannot fill the disk.
#pragma once

#include <string>

namespace sim {

constexpr int kMaxLiveOutputs = 999;
constexpr double kLiveSaveInterval = 0.25;  // s of wall-clock time between two saves

// DIR/PREFIX-NNN SUFFIX, the first that names nothing; empty with *why when all kMaxLiveOutputs are taken.
std::string NextLiveOutput(const std::string& dir, const char* prefix, const char* suffix, std::string* why);

// Whether a save may be made now (and, when it may, notes now as the last save's time); false with *why
// when the last came less than kLiveSaveInterval ago.
bool LiveSaveAllowed(std::string* why);

}  // namespace sim
