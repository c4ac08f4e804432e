#include "sim/report/png_outputs.h"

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

// Draws the pictures one after another and hands each to the pool, which encodes it once and writes it
// into every folder. What it draws is kept until the pool has written it.
class PictureWriter {
 public:
  PictureWriter(const std::vector<std::string>& dirs, std::vector<std::string>* files) : dirs_(dirs), files_(files) {}

  // Writes VESSEL-WHAT.png (or WHAT.png for the scene) into every folder. The scenario reader lets no
  // name through that could lead out of a folder; a name that is not plain is refused here too,
  // whoever made the vessel.
  bool Write(PictureKind kind, const Vessel* vessel, const std::string& what, const Surface& surface, bool keep,
             std::string* error) {
    if (vessel && !IsValidVesselName(vessel->name())) {
      *error = "no picture written for vessel '" + vessel->name() + "': not a plain name";
      return false;
    }
    auto picture = std::make_shared<Picture>();
    picture->kind = kind;
    picture->vessel = vessel ? vessel->name() : "";
    picture->file_name = (vessel ? vessel->name() + "-" : "") + what + ".png";
    std::vector<std::string> paths;
    for (const std::string& dir : dirs_) paths.push_back(dir + "/" + picture->file_name);
    jobs_.Submit([paths, picture, &surface](std::string* why) {
      std::string reason;
      if (!EncodePng(surface, &picture->png, &reason)) {
        *why = "cannot write " + paths.front() + ": " + reason;
        return false;
      }
      for (const std::string& path : paths) {
        if (!WritePngBytes(path, picture->png, why)) return false;
      }
      return true;
    });
    files_->insert(files_->end(), paths.begin(), paths.end());
    if (keep) kept_.push_back(std::move(picture));
    return true;
  }
  bool Write(PictureKind kind, const Vessel* vessel, const std::string& what, std::unique_ptr<Surface> surface,
             bool keep, std::string* error) {
    if (!surface) return true;
    drawn_.push_back(std::move(surface));
    return Write(kind, vessel, what, *drawn_.back(), keep, error);
  }
  // Waits for every picture; the kept ones, with their bytes, go to kept in the order drawn.
  bool Finish(std::vector<Picture>* kept, std::string* error) {
    if (!jobs_.Wait(error)) return false;
    for (const auto& picture : kept_) kept->push_back(std::move(*picture));
    return true;
  }

 private:
  const std::vector<std::string>& dirs_;
  std::vector<std::string>* files_;
  std::vector<std::shared_ptr<Picture>> kept_;
  std::vector<std::unique_ptr<Surface>> drawn_;
  PictureJobs jobs_;  // last: destroyed first, finishing its jobs while the surfaces live
};

bool Draw(const Simulation& simulation, std::size_t side_views_kept, std::size_t side_views_written,
          PictureWriter* writer, std::string* error) {
  if (const Vessel* focus = simulation.cockpit_host().focus()) {
    const Mesh* mesh = focus->meshes.empty() ? nullptr : focus->meshes[0].mesh;
    for (unsigned index : {5u, 6u}) {
      if (!mesh || index > mesh->textures.size() || !mesh->textures[index - 1]) continue;
      const PictureKind kind = index == 5 ? PictureKind::kPanelTexture : PictureKind::kLabelTexture;
      if (!writer->Write(kind, focus, "tex" + std::to_string(index), *mesh->textures[index - 1], false, error)) {
        return false;
      }
    }
    const CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
    if (!writer->Write(PictureKind::kCockpit, focus, "cockpit",
                       RenderCockpitView(*focus, simulation.cockpit(), screens), true, error) ||
        !writer->Write(PictureKind::kClickMap, focus, "vc", RenderCockpitMap(*focus, simulation.cockpit()), true,
                       error)) {
      return false;
    }
  }
  std::vector<const Vessel*> all;
  for (const auto& vessel : simulation.world().vessels()) {
    const bool keep = all.size() < side_views_kept;
    all.push_back(vessel.get());
    if (all.size() > side_views_written) continue;
    if (!writer->Write(PictureKind::kSideView, vessel.get(), "side", RenderSideView(*vessel, 800, 400), keep, error)) {
      return false;
    }
  }
  return writer->Write(PictureKind::kScene, nullptr, "scene", RenderScene(all, 1000, 700), true, error);
}

}  // namespace

bool WritePngOutputs(const Simulation& simulation, const std::vector<std::string>& dirs, std::size_t side_views_kept,
                     std::vector<Picture>* kept, std::vector<std::string>* files, std::string* error,
                     std::size_t side_views_written) {
  if (dirs.empty()) return true;
  for (const std::string& dir : dirs) {
    if (!MakeDirectories(dir, error)) return false;
  }
  PictureWriter writer(dirs, files);
  // Pictures handed over before a vessel with a bad name stopped the drawing are still written.
  const bool drawn = Draw(simulation, side_views_kept, side_views_written, &writer, error);
  std::string failed;
  if (!writer.Finish(kept, &failed)) {
    if (drawn) *error = failed;
    return false;
  }
  return drawn;
}

}  // namespace sim
