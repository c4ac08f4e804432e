// Thruster groups as scripts and the host's controls reach them.
#pragma once

#include <string>

#include "host/types.h"

namespace sim {

class Vessel;
struct Thruster;
struct ThrusterGroup;

// Sets one of the vessel's thrusters to level, already clamped to 0..1, and keeps its lit set.
void SetThrusterLevel(Vessel& vessel, Thruster& thruster, double level);

// Sets every member of the vessel's group of this type to level, clamped to 0..1 (NaN gives 0).
// False, changing nothing, when the vessel has no such group.
bool SetGroupLevel(Vessel& vessel, THGROUP_TYPE type, double level);

// The level the host shows for a group: the mean of its members' levels (0 for a group of none); a
// group set as a whole reads back exactly the level it was given.
double GroupLevel(const Vessel& vessel, const ThrusterGroup& group);

// The script name of an attitude group type 3..14 ("pitchup" .. "back"); null for any other type.
const char* ThrusterGroupName(THGROUP_TYPE type);

// An attitude group type 3..14 from its script name in any case, or from its number in decimal digits;
// 0 for anything else.
int ThrusterGroupFromName(const std::string& name);

}  // namespace sim
