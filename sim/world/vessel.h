// A vessel as the host keeps it: what its module defined, where it is, and the module's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/vessel_api.h"
#include "sim/world/animation.h"
#include "sim/world/dock_link.h"
#include "sim/world/mesh.h"
#include "sim/world/propulsion.h"
#include "sim/world/vec.h"

namespace sim {

class Module;

struct DockPort {
  bool defined = false;
  Vec3 pos;  // vessel frame
  Vec3 dir;  // approach direction
  Vec3 rot;  // reference direction
};

struct VesselMesh {
  const Mesh* mesh = nullptr;  // the global mesh; null when it failed to load
  Vec3 offset;
  WORD visibility = 0;
};

struct Definition {
  // What a step reads first, together.
  double empty_mass = 0;
  Vec3 pmi;
  DockPort dock;
  double size = 0;
  Vec3 cross_sections;
  Vec3 rot_drag;
  double cw_z_pos = 0, cw_z_neg = 0, cw_x = 0, cw_y = 0;
  Vec3 camera_offset;
  Vec3 camera_dir{0, 0, 1};
};

struct Kinematics {
  Vec3 pos;   // global frame, m
  Vec3 vel;   // m/s
  Mat3 rot;   // vessel frame to global frame
  Vec3 vrot;  // angular velocity in the vessel frame, rad/s
};

class Vessel {
  // Read by every step, with the state below: the callbacks' object and the vessel's identity.
  VESSEL2* iface_ = nullptr;
  std::uint64_t serial_;

 public:
  Vessel(std::string name, std::string class_name);
  // Vessels come from a pool of their own, in the order they are made.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  ~Vessel();
  Vessel(const Vessel&) = delete;
  Vessel& operator=(const Vessel&) = delete;

  const std::string& name() const { return name_; }
  const std::string& class_name() const { return class_name_; }
  // Unique among the vessels of the process, never reused: tells a new vessel from one that had its address.
  std::uint64_t serial() const { return serial_; }
  OBJHANDLE handle() { return this; }
  static Vessel* FromHandle(OBJHANDLE h) { return static_cast<Vessel*>(h); }

  // The module's interface object, from ovcInit; null once destroyed.
  VESSEL2* iface() const { return iface_; }
  // The same object when its class derives from VESSEL3 (which has the HUD callback), else null.
  VESSEL3* iface3() const { return iface3_; }
  void set_iface(VESSEL2* v, Module* module) {
    iface_ = v;
    iface3_ = dynamic_cast<VESSEL3*>(v);
    module_ = module;
  }
  Module* module() const { return module_; }

  // What every step reads comes first, in about the order it reads it, so that a step over the fleet
  // touches a few neighbouring cache lines of each vessel (vessels, tanks and thrusters are kept in
  // the order they were made: see fleet_pool.h).
  Kinematics state;
  // The thrusters with a level above zero: a step visits those alone (levels are set through
  // SetThrusterLevel, which keeps this).
  LitThrusters lit;
  Vessel* docked_to = nullptr;
  std::vector<std::unique_ptr<PropellantResource>> resources;
  Definition def;
  DockLink dock_link;
  std::vector<std::unique_ptr<Thruster>> thrusters;

  std::vector<VesselMesh> meshes;
  std::vector<Exhaust> exhausts;
  std::vector<std::unique_ptr<ThrusterGroup>> groups;
  std::vector<Animation> animations;
  std::string docked_name;  // from a scenario, resolved once every vessel exists

  // For a pass over the fleet, ahead of its use (see prefetch.h): the lines a step reads of the vessel
  // itself; then, once those are in, its lists of tanks and lit thrusters; then what those list.
  void PrefetchStepState() const;
  void PrefetchPartLists() const;
  void PrefetchParts() const;

  // Appends a thruster to the vessel's list, giving it its index there.
  Thruster* AddThruster(std::unique_ptr<Thruster> thruster);

  double PropellantMass() const;
  double Mass() const { return def.empty_mass + PropellantMass(); }
  PropellantResource* FindResource(PROPELLANT_HANDLE h) const;
  Thruster* FindThruster(THRUSTER_HANDLE h) const;
  ThrusterGroup* FindGroup(THGROUP_TYPE type) const;

  // The vessel's own copy of mesh group vertices with every animation applied at its current state.
  std::vector<MeshVertex> PosedGroup(unsigned mesh_index, unsigned group_index) const;
  // The displacement animations give a group of one of the vessel's meshes.
  Vec3 GroupShift(unsigned mesh_index, unsigned group_index) const;
  // Calls visit(a, b, c, group) for every triangle of every loaded mesh, corners posed with the
  // animations; triangles with corners out of range are passed over.
  template <typename Visit>
  void ForEachPosedTriangle(Visit visit) const;

 private:
  std::string name_;
  std::string class_name_;
  VESSEL3* iface3_ = nullptr;
  Module* module_ = nullptr;
};

template <typename Visit>
void Vessel::ForEachPosedTriangle(Visit visit) const {
  for (unsigned m = 0; m < meshes.size(); ++m) {
    const Mesh* mesh = meshes[m].mesh;
    if (!mesh) continue;
    for (unsigned g = 0; g < mesh->groups.size(); ++g) {
      const MeshGroup& group = mesh->groups[g];
      const std::vector<MeshVertex> posed = PosedGroup(m, g);
      for (std::size_t t = 0; t + 2 < group.triangles.size(); t += 3) {
        const unsigned i = group.triangles[t], j = group.triangles[t + 1], k = group.triangles[t + 2];
        if (i >= posed.size() || j >= posed.size() || k >= posed.size()) continue;
        visit(posed[i].pos, posed[j].pos, posed[k].pos, group);
      }
    }
  }
}

}  // namespace sim
