// Thruster groups as scripts and the host's controls reach them.
#pragma once

#include <string>

#include "host/types.h"

namespace sim {

class Vessel;

// Sets every member of the vessel's group of this type to level, clamped to 0..1 (NaN gives 0).
// False, changing nothing, when the vessel has no such group.
bool SetGroupLevel(Vessel& vessel, THGROUP_TYPE type, double level);

// The script name of an attitude group type 3..14 ("pitchup" .. "back"); null for any other type.
const char* ThrusterGroupName(THGROUP_TYPE type);

// An attitude group type 3..14 from its script name in any case, or from its number in decimal digits;
// 0 for anything else.
int ThrusterGroupFromName(const std::string& name);

}  // namespace sim
