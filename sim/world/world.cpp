/*
 * Joins the fleet, the physics and the clock, and caches meshes and exhaust surfaces by name.
 * Cache entries are not removed while the world lives, so the raw pointers given out stay valid as
 * long as it does.
 */
#include "sim/world/world.h"

namespace sim {

Vessel* World::FindVessel(const std::string& name) const {
  for (const auto& vessel : fleet_.vessels()) {
    if (vessel->name() == name) return vessel.get();
  }
  return nullptr;
}

Vessel* World::Add(std::unique_ptr<Vessel> vessel) { return fleet_.Add(std::move(vessel)); }

void World::Erase(VesselList::const_iterator it) {
  // The iterator has to come from this fleet's list and not be its end, as only its distance from
  // the start is passed on.
  fleet_.Remove(static_cast<std::size_t>(it - fleet_.vessels().cbegin()));
}

void World::AdvancePhysics(double dt) {
  physics_.Step(fleet_, dt);
  time_ += dt;
}

std::vector<std::string> World::MeshFiles() const {
  std::vector<std::string> files;
  for (const auto& [name, mesh] : meshes_) {
    if (mesh) files.insert(files.end(), mesh->files.begin(), mesh->files.end());
  }
  return files;
}

const Mesh* World::LoadGlobalMesh(const std::string& name, std::string* error) {
  auto found = meshes_.find(name);
  if (found != meshes_.end()) return found->second.get();
  std::unique_ptr<Mesh> mesh = LoadMesh(data_dir_, name, error);
  if (!mesh) {
    // The null is cached below as well, so a failed name is tried and reported once; later calls
    // leave error alone. error must not be null here.
    mesh_errors_.push_back(*error);
  } else {
    // Texture areas are restored from the textures as loaded before each repaint.
    for (auto& texture : mesh->textures) {
      if (texture) texture->KeepAsBackground();
    }
  }
  const Mesh* result = mesh.get();
  meshes_[name] = std::move(mesh);
  return result;
}

Surface* World::ExhaustTexture(const std::string& name) {
  auto& slot = exhaust_textures_[name];
  // The lookup above has already made an empty slot for a new name.
  if (!slot) slot = std::make_unique<Surface>(8, 8);
  return slot.get();
}

std::string World::ExhaustTextureName(const Surface* texture) const {
  for (const auto& [name, surface] : exhaust_textures_) {
    if (texture && surface.get() == texture) return name;
  }
  return "";
}

}  // namespace sim
