// Thruster group types 3..14 (the attitude groups) by the names scripts use for them.
#pragma once

#include <string>

namespace sim {

// The type for a number "3".."14" or a name ("pitchup" ... "back", any case); 0 if neither.
int ThrusterGroupFromName(const std::string& name);
// The lower-case name of a type 3..14; null for any other type.
const char* ThrusterGroupName(int type);

}  // namespace sim
