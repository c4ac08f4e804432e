#include "sim/program/png_outputs.h"

#include "sim/files/file_util.h"
#include "sim/files/names.h"
#include "sim/pictures/cockpit_map.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/scene_view.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"

namespace sim {
namespace {

bool Write(const std::string& path, const Surface& surface, std::vector<std::string>* files, std::string* error) {
  if (!WritePng(path, surface, error)) return false;
  files->push_back(path);
  return true;
}

// Writes DIR/VESSEL-WHAT.png. The scenario reader lets no name through that could lead out of DIR; a
// name that is not plain is refused here too, whoever made the vessel.
bool Write(const std::string& dir, const Vessel& vessel, const std::string& what, const Surface& surface,
           std::vector<std::string>* files, std::string* error) {
  if (!IsValidVesselName(vessel.name())) {
    *error = "no picture written for vessel '" + vessel.name() + "': not a plain name";
    return false;
  }
  return Write(dir + "/" + vessel.name() + "-" + what + ".png", surface, files, error);
}

}  // namespace

bool WritePngOutputs(Simulation& simulation, const std::string& dir, std::vector<std::string>* files,
                     std::string* error, std::size_t side_views) {
  if (!MakeDirectories(dir, error)) return false;
  if (Vessel* focus = simulation.focus()) {
    simulation.cockpit_host().Frame();  // the pictures show the cockpit as it is now, whatever the frame rate
    const Mesh* mesh = focus->meshes.empty() ? nullptr : focus->meshes[0].mesh;
    for (unsigned index : {5u, 6u}) {
      if (!mesh || index > mesh->textures.size() || !mesh->textures[index - 1]) continue;
      if (!Write(dir, *focus, "tex" + std::to_string(index), *mesh->textures[index - 1], files, error)) return false;
    }
    const CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
    std::unique_ptr<Surface> view = RenderCockpitView(*focus, simulation.cockpit(), screens);
    if (view && !Write(dir, *focus, "cockpit", *view, files, error)) return false;
    std::unique_ptr<Surface> map = RenderCockpitMap(*focus, simulation.cockpit());
    if (map && !Write(dir, *focus, "vc", *map, files, error)) return false;
  }
  std::vector<const Vessel*> all;
  for (const auto& vessel : simulation.vessels()) {
    all.push_back(vessel.get());
    if (all.size() > side_views) continue;
    std::unique_ptr<Surface> side = RenderSideView(*vessel, 800, 400);
    if (side && !Write(dir, *vessel, "side", *side, files, error)) return false;
  }
  std::unique_ptr<Surface> scene = RenderScene(all, 1000, 700);
  if (scene && !Write(dir + "/scene.png", *scene, files, error)) return false;
  return true;
}

}  // namespace sim
