/*
 * Keeps a vessel's step state reachable through hot_ whoever owns it: own_ at first, the fleet's
 * entry from Join to Leave, then a fresh copy. Exhaust and group lists are shared between vessels,
 * so an addition copies the list, appends to the copy and interns the result. The other functions
 * search or sum the vessel's own lists, or pose mesh vertices by adding up animation shifts.
 */
#include "sim/world/vessel.h"

#include <atomic>

namespace sim {
namespace {
std::atomic<std::uint64_t> next_serial{1};
}  // namespace

Vessel::Vessel(std::string name, std::string class_name)
    : own_(std::make_unique<StepState>()),
      serial_(next_serial++),
      name_(std::move(name)),
      class_name_(std::move(class_name)) {
  // hot_ is declared before own_, so an initializer for it would read own_ before it was
  // constructed.
  hot_ = own_.get();
}

Vessel::~Vessel() = default;

void Vessel::AddExhaust(const Thruster* thruster, const ExhaustDefinition& def) {
  ExhaustList list = *exhausts_;
  Exhaust e;
  // An index rather than a pointer, so that vessels defined alike can have equal lists and share
  // them.
  if (thruster) e.thruster = thruster->index;
  e.def = def;
  list.push_back(e);
  exhausts_ = Interned<ExhaustList, ExhaustListHash, ExhaustListHash>(list);
}

void* StepState::operator new(std::size_t size) { return PartPool<StepState>().Allocate(size); }
void StepState::operator delete(void* p, std::size_t size) { PartPool<StepState>().Free(p, size); }

void* Vessel::operator new(std::size_t size) { return PartPool<Vessel>().Allocate(size); }
void Vessel::operator delete(void* p, std::size_t size) { PartPool<Vessel>().Free(p, size); }

// Copies nothing out of own_ before freeing it, so the fleet must have taken its contents over
// beforehand.
void Vessel::Join(Fleet* fleet, std::uint32_t index, std::uint32_t place, StepState* state) {
  hot_ = state;
  own_.reset();
  fleet_ = fleet;
  index_ = index;
  place_ = place;
}

void Vessel::Leave() {
  // The copy has to be made while hot_ still points at the fleet's entry, so this comes before the
  // entry is given up.
  own_ = std::make_unique<StepState>(*hot_);
  hot_ = own_.get();
  fleet_ = nullptr;
  index_ = place_ = 0;
}

bool Vessel::Finite() const { return FiniteMotion(hot_->motion, PropellantMass()); }

Thruster* Vessel::AddThruster(std::unique_ptr<Thruster> thruster) {
  thruster->index = static_cast<std::uint32_t>(thrusters.size());
  thrusters.push_back(std::move(thruster));
  return thrusters.back().get();
}

double Vessel::PropellantMass() const {
  double total = 0;
  for (const auto& r : resources) total += r->mass;
  return total;
}

// The handle is compared and not dereferenced, so one that matches none of the vessel's resources
// gives null.
PropellantResource* Vessel::FindResource(PROPELLANT_HANDLE h) const {
  for (const auto& r : resources) {
    if (r.get() == h) return r.get();
  }
  return nullptr;
}

Thruster* Vessel::FindThruster(THRUSTER_HANDLE h) const {
  for (const auto& t : thrusters) {
    if (t.get() == h) return t.get();
  }
  return nullptr;
}

std::size_t Vessel::AddGroup(const ThrusterGroup& group) {
  GroupList list = *groups_;
  list.push_back(group);
  groups_ = Interned<GroupList, GroupListHash, GroupListHash>(list);
  // The first group added returns 0, and its handle is then 1.
  return list.size() - 1;
}

const ThrusterGroup* Vessel::FindGroup(THGROUP_TYPE type) const {
  for (const ThrusterGroup& g : *groups_) {
    if (g.type == type) return &g;
  }
  return nullptr;
}

// Adds a shift for each listing of the group, so components shifting it by (1, 0, 0) and (0, 2, 0)
// give (1, 2, 0).
Vec3 Vessel::GroupShift(unsigned mesh_index, unsigned group_index) const {
  Vec3 shift;
  for (const Animation& anim : animations) {
    for (const auto& component : anim.components) {
      const MGROUP_TRANSFORM* t = component->transform;
      if (!t || t->mesh != mesh_index) continue;
      for (UINT i = 0; i < t->ngrp; ++i) {
        if (t->grp && t->grp[i] == group_index) shift += ComponentShift(*component, anim.state);
      }
    }
  }
  return shift;
}

std::vector<MeshVertex> Vessel::PosedGroup(unsigned mesh_index, unsigned group_index) const {
  if (mesh_index >= meshes.size() || !meshes[mesh_index].mesh) return {};
  const Mesh& mesh = *meshes[mesh_index].mesh;
  if (group_index >= mesh.groups.size()) return {};
  // A copy, because the mesh is shared between vessels and each poses it differently.
  std::vector<MeshVertex> vertices = mesh.groups[group_index].vertices;
  Vec3 shift = GroupShift(mesh_index, group_index) + meshes[mesh_index].offset;
  for (MeshVertex& v : vertices) v.pos += shift;
  return vertices;
}

}  // namespace sim
