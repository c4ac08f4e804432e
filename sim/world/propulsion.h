// Tanks, thrusters, exhausts and thruster groups as the host keeps them for a vessel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "host/types.h"
#include "sim/memory/interned.h"
#include "sim/world/vec.h"

namespace sim {

// Tanks, thrusters and groups come from pools of their own (part_pool.h).
struct PropellantResource {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  double max_mass = 0;  // kg
  double mass = 0;      // kg
  double efficiency = 1;
};

// What CreateThruster defines of a thruster, shared by every thruster defined alike (interned.h).
struct ThrusterDefinition {
  double max_thrust = 0;  // N
  double isp = 0;         // m/s
  Vec3 pos;               // vessel frame, m
  Vec3 dir;               // unit direction of the force on the vessel
  double isp_ref = 0;     // pressure correction pair, kept as given
  double p_ref = 0;
};
inline auto FieldsOf(const ThrusterDefinition& s) {
  return std::tie(s.max_thrust, s.isp, s.pos, s.dir, s.isp_ref, s.p_ref);
}

struct Thruster {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  double level = 0;  // 0..1; set through SetThrusterLevel, which keeps the vessel's LitThrusters
  PropellantResource* resource = nullptr;
  Interned<ThrusterDefinition> def;
  std::uint32_t index = 0;  // in the vessel's list of thrusters
};

struct ExhaustDefinition {
  double length_scale = 0;
  double width_scale = 0;
  Vec3 pos;
  Vec3 dir;  // direction the flame points, against the thrust
  SURFHANDLE texture = nullptr;
};
inline auto FieldsOf(const ExhaustDefinition& s) {
  return std::tie(s.length_scale, s.width_scale, s.pos, s.dir, s.texture);
}

// An exhaust names its thruster by its index in the vessel's list, so that vessels defined alike share
// one list of them (interned.h).
struct Exhaust {
  static constexpr std::uint32_t kNoThruster = ~std::uint32_t{0};
  std::uint32_t thruster = kNoThruster;
  ExhaustDefinition def;
};
inline auto FieldsOf(const Exhaust& e) { return std::tuple_cat(std::tie(e.thruster), FieldsOf(e.def)); }
using ExhaustList = std::vector<Exhaust>;
// Hash and identity of a list: every byte of every field of every exhaust.
struct ExhaustListHash {
  std::size_t operator()(const ExhaustList& list) const {
    std::size_t h = list.size();
    for (const Exhaust& e : list) h = (h * 1000003 ^ e.thruster) * 1000003 ^ SameFields<ExhaustDefinition>()(e.def);
    return h;
  }
  bool operator()(const ExhaustList& a, const ExhaustList& b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Exhaust& x, const Exhaust& y) {
             return x.thruster == y.thruster && SameFields<ExhaustDefinition>()(x.def, y.def);
           });
  }
};

struct IndexListHash {
  std::size_t operator()(const std::vector<std::uint32_t>& list) const {
    return HashBytes(list.data(), list.size() * sizeof(std::uint32_t));
  }
};

using ThrusterIndices = Interned<std::vector<std::uint32_t>, IndexListHash, std::equal_to<>>;

struct ThrusterGroup {
  THGROUP_TYPE type = THGROUP_USER;
  // The host's own copy of the list it was given, as indices in the vessel's list of thrusters.
  ThrusterIndices members;
};
// A vessel's groups in the order they were made: vessels defined alike share one list (interned.h).
using GroupList = std::vector<ThrusterGroup>;
// Identity of a list: each group's type and its members (interned, so the same members are one value).
struct GroupListHash {
  std::size_t operator()(const GroupList& list) const {
    std::size_t h = list.size();
    for (const ThrusterGroup& g : list) {
      h = (h * 1000003 ^ static_cast<std::size_t>(g.type)) * 1000003 ^ std::hash<const void*>()(&*g.members);
    }
    return h;
  }
  bool operator()(const GroupList& a, const GroupList& b) const {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const ThrusterGroup& x, const ThrusterGroup& y) {
             return x.type == y.type && &*x.members == &*y.members;
           });
  }
};

}  // namespace sim
