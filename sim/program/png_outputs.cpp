#include "sim/program/png_outputs.h"

#include <memory>

#include "sim/files/file_util.h"
#include "sim/files/names.h"
#include "sim/pictures/cockpit_map.h"
#include "sim/pictures/cockpit_view.h"
#include "sim/pictures/picture_jobs.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/scene_view.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"

namespace sim {
namespace {

// Draws the pictures one after another and hands each to the pool to be encoded and written. The
// surfaces drawn are kept until the pool has written them.
class Pictures {
 public:
  explicit Pictures(std::vector<std::string>* files) : files_(files) {}

  void Write(const std::string& path, const Surface& surface) {
    jobs_.Submit([path, &surface](std::string* why) { return WritePng(path, surface, why); });
    files_->push_back(path);
  }
  void Write(const std::string& path, std::unique_ptr<Surface> surface) {
    if (!surface) return;
    drawn_.push_back(std::move(surface));
    Write(path, *drawn_.back());
  }
  bool Wait(std::string* error) { return jobs_.Wait(error); }

 private:
  std::vector<std::string>* files_;
  std::vector<std::unique_ptr<Surface>> drawn_;
  PictureJobs jobs_;  // last: destroyed first, finishing its jobs while the surfaces live
};

// DIR/VESSEL-WHAT.png. The scenario reader lets no name through that could lead out of DIR; a name that
// is not plain is refused here too, whoever made the vessel.
bool PathFor(const std::string& dir, const Vessel& vessel, const std::string& what, std::string* path,
             std::string* error) {
  if (!IsValidVesselName(vessel.name())) {
    *error = "no picture written for vessel '" + vessel.name() + "': not a plain name";
    return false;
  }
  *path = dir + "/" + vessel.name() + "-" + what + ".png";
  return true;
}

bool Draw(Simulation& simulation, const std::string& dir, Pictures* out, std::string* error) {
  std::string path;
  if (Vessel* focus = simulation.focus()) {
    simulation.cockpit_host().Frame();  // the pictures show the cockpit as it is now, whatever the frame rate
    const Mesh* mesh = focus->meshes.empty() ? nullptr : focus->meshes[0].mesh;
    for (unsigned index : {5u, 6u}) {
      if (!mesh || index > mesh->textures.size() || !mesh->textures[index - 1]) continue;
      if (!PathFor(dir, *focus, "tex" + std::to_string(index), &path, error)) return false;
      out->Write(path, *mesh->textures[index - 1]);
    }
    const CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
    if (!PathFor(dir, *focus, "cockpit", &path, error)) return false;
    out->Write(path, RenderCockpitView(*focus, simulation.cockpit(), screens));
    if (!PathFor(dir, *focus, "vc", &path, error)) return false;
    out->Write(path, RenderCockpitMap(*focus, simulation.cockpit()));
  }
  std::vector<const Vessel*> all;
  for (const auto& vessel : simulation.vessels()) {
    all.push_back(vessel.get());
    if (!PathFor(dir, *vessel, "side", &path, error)) return false;
    out->Write(path, RenderSideView(*vessel, 800, 400));
  }
  out->Write(dir + "/scene.png", RenderScene(all, 1000, 700));
  return true;
}

}  // namespace

bool WritePngOutputs(Simulation& simulation, const std::string& dir, std::vector<std::string>* files,
                     std::string* error) {
  if (!MakeDirectories(dir)) {
    *error = "cannot create " + dir;
    return false;
  }
  Pictures pictures(files);
  // Written before a vessel with a bad name stopped the drawing: their files exist and are listed.
  const bool drawn = Draw(simulation, dir, &pictures, error);
  std::string failed;
  if (!pictures.Wait(&failed)) {
    if (drawn) *error = failed;
    return false;
  }
  return drawn;
}

}  // namespace sim
