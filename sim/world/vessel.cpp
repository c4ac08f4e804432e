#include "sim/world/vessel.h"

#include <atomic>

#include "sim/world/fleet_pool.h"
#include "sim/world/prefetch.h"

namespace sim {
namespace {
std::atomic<std::uint64_t> next_serial{1};
}

Vessel::Vessel(std::string name, std::string class_name)
    : serial_(next_serial++), name_(std::move(name)), class_name_(std::move(class_name)) {}

Vessel::~Vessel() = default;

void* Vessel::operator new(std::size_t size) { return FleetPool<Vessel>().Allocate(size); }
void Vessel::operator delete(void* p, std::size_t size) { FleetPool<Vessel>().Free(p, size); }

void Vessel::PrefetchStepState() const {
  const char* first = reinterpret_cast<const char*>(this);
  Prefetch(first, static_cast<std::size_t>(reinterpret_cast<const char*>(&dock_link + 1) - first));
}

void Vessel::PrefetchPartLists() const {
  Prefetch(resources.data());
  if (lit.any()) Prefetch(thrusters.data(), thrusters.size() * sizeof thrusters[0]);
}

void Vessel::PrefetchParts() const {
  for (const auto& tank : resources) Prefetch(tank.get(), sizeof *tank);
  for (std::uint64_t bits = lit.first; bits != 0; bits &= bits - 1) {
    Prefetch(thrusters[static_cast<std::size_t>(__builtin_ctzll(bits))].get(), sizeof(Thruster));
  }
}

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

ThrusterGroup* Vessel::FindGroup(THGROUP_TYPE type) const {
  for (const auto& g : groups) {
    if (g->type == type) return g.get();
  }
  return nullptr;
}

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
  std::vector<MeshVertex> vertices = mesh.groups[group_index].vertices;
  Vec3 shift = GroupShift(mesh_index, group_index) + meshes[mesh_index].offset;
  for (MeshVertex& v : vertices) v.pos += shift;
  return vertices;
}

}  // namespace sim
