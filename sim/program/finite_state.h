// The check after every step that each vessel's state is still one the run can trace and save: finite
// numbers, within what a scenario file holds, so that every scenario the program saves loads back.
#pragma once

#include <string>

namespace sim {

class Simulation;
class Vessel;

// The first vessel whose position, velocity, attitude, turn rate or propellant is not finite, or null.
const Vessel* FirstNonFiniteVessel(const Simulation& simulation);

// The first vessel whose position, velocity or turn rate as saved would lie beyond what the scenario
// reader accepts (sim/files/host_items.h), or null; *item names the item ("POS") and its limit.
const Vessel* FirstVesselBeyondScenario(const Simulation& simulation, std::string* item);

// Both checks; false with the message that stops the run (status 1), naming the vessel and the time.
bool CheckVesselStates(const Simulation& simulation, std::string* error);

}  // namespace sim
