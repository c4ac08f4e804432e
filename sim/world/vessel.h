// A vessel as the host keeps it: what its module defined, where it is, and the module's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/vessel_api.h"
#include "sim/memory/part_pool.h"
#include "sim/world/animation.h"
#include "sim/world/dock_link.h"
#include "sim/world/fleet.h"
#include "sim/world/mesh.h"
#include "sim/world/propulsion.h"
#include "sim/world/step_state.h"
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

inline auto FieldsOf(const Definition& d) {
  return std::tie(d.empty_mass, d.pmi, d.dock.defined, d.dock.pos, d.dock.dir, d.dock.rot, d.size, d.cross_sections,
                  d.rot_drag, d.cw_z_pos, d.cw_z_neg, d.cw_x, d.cw_y, d.camera_offset, d.camera_dir);
}

// A vessel's step state lives in its fleet (see fleet.h) once the fleet has taken it in, and in the
// vessel itself before. Whatever writes to what a step reads goes through the mutable_ accessors or
// set_docked_to, which wake the vessel if it rests (a resting vessel is not stepped).
class Vessel {
 public:
  Vessel(std::string name, std::string class_name);
  ~Vessel();
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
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
  // calls: the StepCallback bits of the step callbacks the object's class overrides (all, by default).
  void set_iface(VESSEL2* v, Module* module, std::uint8_t calls = kEveryStepCallback) {
    iface_ = v;
    iface3_ = dynamic_cast<VESSEL3*>(v);
    module_ = module;
    step_callbacks_ = calls;
    if (fleet_) fleet_->SetObject(index_, v, calls);
  }
  std::uint8_t step_callbacks() const { return step_callbacks_; }
  Module* module() const { return module_; }

  const Kinematics& state() const { return hot_->motion; }
  Kinematics& mutable_state() {
    Wake();
    return hot_->motion;
  }
  // The thrusters with a level above zero: a step visits those alone (levels are set through
  // SetThrusterLevel, which keeps this).
  const LitThrusters& lit() const { return hot_->lit; }
  LitThrusters& mutable_lit() {
    Wake();
    return hot_->lit;
  }
  Vessel* docked_to() const { return docked_to_; }
  void set_docked_to(Vessel* mate) {
    Wake();
    if (fleet_) fleet_->NoteLinkChange();
    docked_to_ = mate;
  }
  // What the module defined; vessels defined alike share one copy.
  const Definition& def() const { return *def_; }
  // Changes the vessel's definition through edit(Definition&).
  template <typename Edit>
  void Redefine(Edit edit) {
    Wake();
    Definition changed = *def_;
    edit(changed);
    def_ = Interned<Definition>(changed);
  }
  // For a change the accessors do not see (a tank's mass written through its handle).
  void Wake() {
    if (fleet_) fleet_->Wake(place_);
  }
  StepState& step_state() { return *hot_; }
  // The fleet that holds the vessel; null outside one.
  const Fleet* fleet() const { return fleet_; }
  // The vessel's place in its fleet's list.
  std::uint32_t list_index() const { return index_; }
  // Pose, motion and propellant are finite numbers.
  bool Finite() const;

  // The vessel and its lists come from the part pools (part_pool.h).
  PartVector<std::unique_ptr<PropellantResource>> resources;
  DockLink dock_link;
  PartVector<std::unique_ptr<Thruster>> thrusters;

  PartVector<VesselMesh> meshes;
  // What AddExhaust defined, in its order: vessels defined alike share one list.
  const ExhaustList& exhausts() const { return *exhausts_; }
  // Appends an exhaust; its thruster by handle (null for none, or one that is not the vessel's).
  void AddExhaust(const Thruster* thruster, const ExhaustDefinition& def);
  // The thruster of exhaust e, as the vessel's own.
  Thruster* ExhaustThruster(const Exhaust& e) const {
    return e.thruster == Exhaust::kNoThruster ? nullptr : thrusters[e.thruster].get();
  }
  // The groups CreateThrusterGroup made, in its order: vessels defined alike share one list. A group's
  // handle is its place in the list, from 1.
  const GroupList& groups() const { return *groups_; }
  // Appends a group; returns its place in the list.
  std::size_t AddGroup(const ThrusterGroup& group);
  PartVector<Animation> animations;
  std::string docked_name;  // from a scenario, resolved once every vessel exists

  // Appends a thruster to the vessel's list, giving it its index there.
  Thruster* AddThruster(std::unique_ptr<Thruster> thruster);

  double PropellantMass() const;
  double Mass() const { return def_->empty_mass + PropellantMass(); }
  PropellantResource* FindResource(PROPELLANT_HANDLE h) const;
  Thruster* FindThruster(THRUSTER_HANDLE h) const;
  // The first group of the type; valid until the next AddGroup.
  const ThrusterGroup* FindGroup(THGROUP_TYPE type) const;

  // The vessel's own copy of mesh group vertices with every animation applied at its current state.
  std::vector<MeshVertex> PosedGroup(unsigned mesh_index, unsigned group_index) const;
  // The displacement animations give a group of one of the vessel's meshes.
  Vec3 GroupShift(unsigned mesh_index, unsigned group_index) const;
  // Calls visit(a, b, c, group) for every triangle of every loaded mesh, corners posed with the
  // animations; triangles with corners out of range are passed over.
  template <typename Visit>
  void ForEachPosedTriangle(Visit visit) const;

 private:
  friend class Fleet;
  // Called by the fleet when it takes the vessel in, and when it lets it go: the state goes with it.
  void Join(Fleet* fleet, std::uint32_t index, std::uint32_t place, StepState* state);
  void Leave();

  StepState* hot_;                  // the fleet's entry, or own_
  std::unique_ptr<StepState> own_;  // while no fleet holds the vessel
  Fleet* fleet_ = nullptr;
  std::uint32_t index_ = 0;  // in the fleet's list
  std::uint32_t place_ = 0;  // in the fleet's step set
  VESSEL2* iface_ = nullptr;
  std::uint64_t serial_;
  Vessel* docked_to_ = nullptr;
  Interned<Definition> def_;
  Interned<ExhaustList, ExhaustListHash, ExhaustListHash> exhausts_;
  Interned<GroupList, GroupListHash, GroupListHash> groups_;
  std::string name_;
  std::string class_name_;
  VESSEL3* iface3_ = nullptr;
  Module* module_ = nullptr;
  std::uint8_t step_callbacks_ = kEveryStepCallback;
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
