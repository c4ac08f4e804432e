// Names from callers and from mesh files become paths below a data folder; only plain relative names
// made of a few safe characters may pass, so that no name reaches outside it.
#pragma once

#include <string>

namespace sim {

// True for '/'-separated parts of [A-Za-z0-9_-] (and '.' when allow_dot), at most 200 characters, with no
// "..", no empty part and no leading or trailing '/'.
bool IsSafeRelativeName(const std::string& name, bool allow_dot);

}  // namespace sim
