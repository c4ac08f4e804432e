/*
 * Renders a simulation's pictures in a fixed order: the focus vessel's textures, cockpit and click
 * map, then side views, then the scene. Each goes through one PictureWriter, which encodes it
 * once, writes the same bytes into every folder and, where asked, keeps the picture in memory for
 * the caller. The first failure ends the whole sequence, and files already written stay on disk
 * and in the list.
 */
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

class PictureWriter {
 public:
  PictureWriter(const std::vector<std::string>& dirs, std::vector<Picture>* kept, std::vector<std::string>* files)
      : dirs_(dirs), kept_(kept), files_(files) {}

  // Writes VESSEL-WHAT.png (or WHAT.png for the scene) into every folder. The scenario reader lets no
  // name through that could lead out of a folder; a name that is not plain is refused here too,
  // whoever made the vessel.
  bool Write(PictureKind kind, const Vessel* vessel, const std::string& what, const Surface& surface, bool keep,
             std::string* error) {
    if (vessel && !IsValidVesselName(vessel->name())) {
      *error = "no picture written for vessel '" + vessel->name() + "': not a plain name";
      return false;
    }
    Picture picture;
    picture.kind = kind;
    picture.vessel = vessel ? vessel->name() : "";
    picture.file_name = (vessel ? vessel->name() + "-" : "") + what + ".png";
    std::string why;
    // The message names the first folder, so dirs_ must not be empty; WritePngOutputs returns
    // early in that case.
    if (!EncodePng(surface, &picture.png, &why)) {
      *error = "cannot write " + dirs_.front() + "/" + picture.file_name + ": " + why;
      return false;
    }
    for (const std::string& dir : dirs_) {
      const std::string path = dir + "/" + picture.file_name;
      if (!WritePngBytes(path, picture.png, error)) return false;
      files_->push_back(path);
    }
    // Moved from only after the loop, which still needs the file name and the bytes.
    if (keep) kept_->push_back(std::move(picture));
    return true;
  }

 private:
  // A reference, not a copy: the list of folders must outlive the writer.
  const std::vector<std::string>& dirs_;
  std::vector<Picture>* kept_;
  std::vector<std::string>* files_;
};

}  // namespace

bool WritePngOutputs(const Simulation& simulation, const std::vector<std::string>& dirs, std::size_t side_views_kept,
                     std::vector<Picture>* kept, std::vector<std::string>* files, std::string* error,
                     std::size_t side_views_written) {
  if (dirs.empty()) return true;
  for (const std::string& dir : dirs) {
    if (!MakeDirectories(dir, error)) return false;
  }
  PictureWriter writer(dirs, kept, files);
  if (const Vessel* focus = simulation.cockpit_host().focus()) {
    const Mesh* mesh = focus->meshes.empty() ? nullptr : focus->meshes[0].mesh;
    for (unsigned index : {5u, 6u}) {
      // Texture numbers count from 1, so 5 is textures[4]. A mesh with five textures passes for 5
      // and is skipped for 6, and an empty slot is skipped as well.
      if (!mesh || index > mesh->textures.size() || !mesh->textures[index - 1]) continue;
      const PictureKind kind = index == 5 ? PictureKind::kPanelTexture : PictureKind::kLabelTexture;
      if (!writer.Write(kind, focus, "tex" + std::to_string(index), *mesh->textures[index - 1], false, error)) {
        return false;
      }
    }
    const CockpitScreens screens{&simulation.mfds(), &simulation.cockpit_host().hud_surface()};
    std::unique_ptr<Surface> view = RenderCockpitView(*focus, simulation.cockpit(), screens);
    // A view that could not be rendered is left out without an error; only a failed write stops
    // the run of pictures.
    if (view && !writer.Write(PictureKind::kCockpit, focus, "cockpit", *view, true, error)) return false;
    std::unique_ptr<Surface> map = RenderCockpitMap(*focus, simulation.cockpit());
    if (map && !writer.Write(PictureKind::kClickMap, focus, "vc", *map, true, error)) return false;
  }
  std::vector<const Vessel*> all;
  for (const auto& vessel : simulation.world().vessels()) {
    // Taken before the push, so all.size() is this vessel's index from 0: with side_views_kept at
    // 2, vessels 0 and 1 are kept.
    const bool keep = all.size() < side_views_kept;
    all.push_back(vessel.get());
    // Here the size already includes this vessel, so a limit of 2 skips from the third on. It must
    // continue, not break, because the scene below needs every vessel in the list.
    if (all.size() > side_views_written) continue;
    std::unique_ptr<Surface> side = RenderSideView(*vessel, 800, 400);
    if (side && !writer.Write(PictureKind::kSideView, vessel.get(), "side", *side, keep, error)) return false;
  }
  std::unique_ptr<Surface> scene = RenderScene(all, 1000, 700);
  if (scene && !writer.Write(PictureKind::kScene, nullptr, "scene", *scene, true, error)) return false;
  return true;
}

}  // namespace sim
