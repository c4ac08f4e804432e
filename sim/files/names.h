// The names the host's files accept.
#pragma once

#include <string>

namespace sim {

// A module class name: letters, digits, '_' and '-', 1 to 64 of them. It names a file in the modules
// folder, so it can never become a path that leaves it.
bool IsValidClassName(const std::string& name);

}  // namespace sim
