// The host's world: the vessels, the physics that moves them, the clock, and the meshes and exhaust
// textures loaded once for all of them. Who makes and ends vessels (the module host) lives above it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/world/fleet.h"
#include "sim/world/mesh.h"
#include "sim/world/physics.h"
#include "sim/world/vessel.h"

namespace sim {

class World {
 public:
  using VesselList = std::vector<std::unique_ptr<Vessel>>;

  explicit World(std::string data_dir) : data_dir_(std::move(data_dir)) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const VesselList& vessels() const { return fleet_.vessels(); }
  Vessel* FindVessel(const std::string& name) const;
  // The vessels as the step reads them: each one's step state and module object in arrays.
  const Fleet& fleet() const { return fleet_; }

  // Room for n vessels in all, so that a fleet made to a known size is laid out once.
  void Reserve(std::size_t n) { fleet_.Reserve(n); }
  // Appends a vessel that has its module's object.
  Vessel* Add(std::unique_ptr<Vessel> vessel);
  // Takes a vessel out of the list; what else pointed at it is the caller's.
  void Erase(VesselList::const_iterator it);

  // Moves every vessel on by dt and the clock with them.
  void AdvancePhysics(double dt);
  Physics& physics() { return physics_; }
  double time() const { return time_; }

  // A mesh of the data folder, loaded on first use and kept for the session; null for one that
  // cannot be loaded, with why in error the first time it is asked for.
  const Mesh* LoadGlobalMesh(const std::string& name, std::string* error);
  // Why each mesh that could not be loaded was not, in the order they were asked for.
  const std::vector<std::string>& mesh_errors() const { return mesh_errors_; }
  // Every file the loaded meshes were read from: the meshes and their textures.
  std::vector<std::string> MeshFiles() const;
  // The surface of an exhaust texture, made on first use and kept for the session.
  Surface* ExhaustTexture(const std::string& name);
  // The name an exhaust texture was made for; empty for any other surface.
  std::string ExhaustTextureName(const Surface* texture) const;

 private:
  std::string data_dir_;
  std::map<std::string, std::unique_ptr<Mesh>> meshes_;
  std::vector<std::string> mesh_errors_;
  std::map<std::string, std::unique_ptr<Surface>> exhaust_textures_;
  Fleet fleet_;
  Physics physics_;
  double time_ = 0;
};

}  // namespace sim
