// The names the host's files accept.
#pragma once

#include <string>

namespace sim {

// A module class name: letters, digits, '_' and '-', 1 to 64 of them. It names a file in the modules
// folder, so it can never become a path that leaves it.
bool IsValidClassName(const std::string& name);

// A vessel name: letters, digits, '_', '-', '.' and '+', 1 to 64 of them, not starting with '.'. It
// becomes a file name (NAME-side.png), a trace field and a script's @NAME, so it holds no path
// separator, no blank, no quote, comma or '#', and is never "." or "..".
bool IsValidVesselName(const std::string& name);

}  // namespace sim
