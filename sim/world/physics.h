// The host's physics: thrusters push and draw propellant, vessels and docked pairs move, free ports dock.
#pragma once

#include <memory>
#include <vector>

#include "sim/world/docking.h"
#include "sim/world/vec.h"

namespace sim {

class Fleet;
class Vessel;

// The vessel's own thrusters at their current levels, in the vessel frame; torque about its centre.
// A thruster gives nothing without a tank, on an empty tank, or without positive thrust and isp.
Vec3 NetForce(const Vessel& vessel);
Vec3 NetTorque(const Vessel& vessel);

class Physics {
 public:
  // Advances every vessel by dt seconds with semi-implicit Euler: thrust and propellant flow (a tank
  // that runs dry within the step gives its thrusters proportionally less), then translation in the
  // global frame and rotation by Euler's equations in the vessel frame; a docked pair moves as one
  // rigid body about its common centre of mass. Then free ports that meet dock. Cost per step is
  // linear in the vessels that do not rest plus the docking broad phase (see Docking); the fleet is
  // read in one pass. A vessel a step leaves exactly as it was rests (see Fleet): later steps of the
  // same length skip it until something writes to it.
  void Step(Fleet& fleet, double dt);
  // The same without the docking, in its plain form: every pair's link first, then every motion.
  // Step gives exactly what this followed by Docking::DockMeetingPorts gives.
  void Move(const std::vector<std::unique_ptr<Vessel>>& vessels, double dt);

 private:
  Docking docking_;
};

}  // namespace sim
