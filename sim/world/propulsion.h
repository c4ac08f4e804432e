// Tanks, thrusters, exhausts and thruster groups as the host keeps them for a vessel.
#pragma once

#include <cstddef>
#include <vector>

#include "host/types.h"
#include "sim/world/vec.h"

namespace sim {

// Tanks and thrusters come from pools of their own, in the order they are made: a step over a fleet
// reads them in sequence.
struct PropellantResource {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  double max_mass = 0;  // kg
  double mass = 0;      // kg
  double efficiency = 1;
};

struct Thruster {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  Vec3 pos;  // vessel frame, m
  Vec3 dir;  // unit direction of the force on the vessel
  double max_thrust = 0;  // N
  PropellantResource* resource = nullptr;
  double isp = 0;      // m/s
  double isp_ref = 0;  // pressure correction pair, kept as given
  double p_ref = 0;
  double level = 0;  // 0..1
};

struct Exhaust {
  Thruster* thruster = nullptr;
  double length_scale = 0;
  double width_scale = 0;
  Vec3 pos;
  Vec3 dir;  // direction the flame points, against the thrust
  SURFHANDLE texture = nullptr;
};

struct ThrusterGroup {
  THGROUP_TYPE type = THGROUP_USER;
  std::vector<Thruster*> members;  // the host's own copy of the list it was given
};

}  // namespace sim
