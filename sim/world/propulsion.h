// Tanks, thrusters, exhausts and thruster groups as the host keeps them for a vessel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/types.h"
#include "sim/world/vec.h"

namespace sim {

// Tanks and thrusters come from pools of their own (part_pool.h).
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
  // What a step reads of a firing thruster first, together.
  double level = 0;       // 0..1; set through SetThrusterLevel, which keeps the vessel's LitThrusters
  double max_thrust = 0;  // N
  double isp = 0;         // m/s
  PropellantResource* resource = nullptr;
  Vec3 pos;                 // vessel frame, m
  Vec3 dir;                 // unit direction of the force on the vessel
  std::uint32_t index = 0;  // in the vessel's list of thrusters
  double isp_ref = 0;       // pressure correction pair, kept as given
  double p_ref = 0;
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
