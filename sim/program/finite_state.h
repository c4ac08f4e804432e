// The check after every step that the flight's numbers are still numbers.
#pragma once

namespace sim {

class Simulation;
class Vessel;

// The first vessel whose position, velocity, attitude, turn rate or propellant is not finite, or null.
const Vessel* FirstNonFiniteVessel(const Simulation& simulation);

}  // namespace sim
