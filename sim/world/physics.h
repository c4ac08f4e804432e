// The host's physics: thrusters push and draw propellant, vessels and docked pairs move, free ports dock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/world/docking.h"
#include "sim/world/lone_body.h"
#include "sim/world/pass_threads.h"
#include "sim/world/vec.h"

namespace sim {

class Fleet;
class Vessel;

// The vessel's own thrusters at their current levels, in the vessel frame; torque about its centre.
// A thruster gives nothing without a tank, on an empty tank, or without positive thrust and isp.
Vec3 NetForce(const Vessel& vessel);
Vec3 NetTorque(const Vessel& vessel);

namespace detail {
struct Body;
// One semi-implicit Euler step of a body whose reference vessel has kinematics k; force in that
// vessel's frame, torque about the body's centre of mass in that frame.
void AdvanceBody(Kinematics& k, const Body& body, Vec3 force, Vec3 torque, double dt);
// A free vessel moved on by dt: thrust and propellant flow from the mass it starts with, then motion.
// Its body comes through `bodies`. Returns whether the vessel is finite after (see Vessel::Finite).
bool AdvanceSingle(Vessel& vessel, double dt, LoneBodyCache* bodies);
// A docked pair moved on by dt as one body, the mate placed from its leader through the leader's link.
void AdvancePair(Vessel& leader, Vessel& mate, double dt);
}  // namespace detail

class Physics {
 public:
  // Advances every vessel by dt seconds with semi-implicit Euler: thrust and propellant flow (a tank
  // that runs dry within the step gives its thrusters proportionally less), then translation in the
  // global frame and rotation by Euler's equations in the vessel frame; a docked pair moves as one
  // rigid body about its common centre of mass. Then free ports that meet dock. Cost per step is
  // linear in the awake vessels plus the docking broad phase (see Docking); the awake vessels are read
  // in one pass and the resting ones not at all. A vessel a step leaves exactly as it was rests (see
  // Fleet): later steps skip it until something writes to it. Gives exactly what moving every vessel
  // (AdvanceSingle, AdvancePair) and then docking every meeting port in list order gives.
  //
  // A big fleet's pass is shared among threads: the vessels without a mate move at once, each alone, and
  // the rest of the pass (pairs, ports, rests, the finite count) follows in the pass's own order, so
  // that it gives the same bit for bit whatever the threads.
  void Step(Fleet& fleet, double dt);

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The pass shared among `threads` threads, the caller's among them (1: never shared), once `from`
  // vessels or more are awake. By default one a core up to kMostPassThreads, from kSharedPassFleet, on a
  // machine of kFewestPassThreads cores or more.
  void SetPassThreads(unsigned threads, std::size_t from = kSharedPassFleet);
  static constexpr unsigned kFewestPassThreads = 4, kMostPassThreads = 8;
  static constexpr std::size_t kSharedPassFleet = 4096;

 private:
  void MoveAloneShared(Fleet& fleet, double dt, bool dock);
  static constexpr std::size_t kPassPart = 1024;  // vessels a thread takes at a time

  Docking docking_;
  // What moving a vessel without a mate needs beside it, one a thread: the lone body last made, and the
  // vessel as the step found it, when found still (a fresh std::optional was zeroed whole, by a
  // `rep stos`, for every vessel).
  struct Mover {
    detail::LoneBodyCache bodies;
    Kinematics before;
  };
  Mover mover_;
  unsigned pass_threads_;
  std::size_t threaded_from_ = kSharedPassFleet;
  std::unique_ptr<PassThreads> threads_;  // made on the first shared pass
  std::vector<Mover> movers_;             // the shared pass's, one a thread
  // By place: what moving each vessel found, and where the port of one without a mate then stands.
  std::vector<std::uint8_t> moved_;
  std::vector<Docking::Port> ports_;
};

}  // namespace sim
