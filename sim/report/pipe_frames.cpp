#include "sim/report/pipe_frames.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "sim/files/file_util.h"
#include "sim/flight/craft.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/raster.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

// NAME-pipe-DDDD.png, as WriteFrame names a frame.
bool IsFrameName(const std::string& name) {
  const std::size_t dash = name.rfind("-pipe-");
  return dash != std::string::npos && dash > 0 && name.size() == dash + 14 && name.compare(dash + 10, 4, ".png") == 0 &&
         name.find_first_not_of("0123456789", dash + 6) == dash + 10;
}

// Frames an earlier run left in the folder would mix with this run's into one flip-book: once this run's
// are written, the others go, links and all (a link is removed, never what it names). Nothing else in
// the folder is touched.
bool RemoveEarlierFrames(const std::string& dir, const std::vector<std::string>& written, std::string* error) {
  std::set<std::string> ours;
  for (const std::string& path : written) ours.insert(std::filesystem::path(path).filename().string());
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsFrameName(name) || ours.count(name) ||
        it->symlink_status(ec).type() == std::filesystem::file_type::directory) {
      continue;
    }
    std::error_code removed;
    if (!std::filesystem::remove(it->path(), removed) && removed) {
      *error = "cannot remove the earlier frame " + it->path().string() + ": " + removed.message();
      return false;
    }
  }
  if (ec) *error = "cannot read the folder " + dir + ": " + ec.message();
  return !ec;
}

}  // namespace

bool PipeFrames::Start(const StepSnapshot& snapshot, std::string* error) {
  if (dir_.empty()) return true;
  if (!MakeDirectories(dir_, error)) return false;
  jobs_ = std::make_unique<PictureJobs>();
  watches_.resize(snapshot.size());
  for (std::size_t i = 0; i < snapshot.size(); ++i) watches_[i].state = PipeAnimationState(snapshot.vessel(i));
  return true;
}

std::unique_ptr<PipeFrames::Canvas> PipeFrames::Canvases::Take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<Canvas> canvas = std::move(free_.back());
      free_.pop_back();
      return canvas;
    }
  }
  return std::make_unique<Canvas>();
}

void PipeFrames::Canvases::Give(std::unique_ptr<Canvas> canvas) {
  std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(std::move(canvas));
}

void PipeFrames::WriteFrame(const StepSnapshot& snapshot, std::size_t i, Watch* watch) {
  if (watch->frames >= kMaxPipeFrames) return;
  const Vessel& vessel = snapshot.vessel(i);
  // The still part is drawn once for a motion, and again only if the vessel's meshes or animations
  // change under it. Past kMaxPipePlates moving at once, a vessel's frames each draw their own.
  std::shared_ptr<const SideViewPlate> plate = watch->plate;
  if (!plate || !plate->Fits(vessel)) {
    plate = SideViewPlate::Make(vessel, kPipeFrameWidth, kPipeFrameHeight);
    if (!plate) return;
    if (watch->plate || plates_ < kMaxPipePlates) {
      if (!watch->plate) ++plates_;
      watch->plate = plate;
    }
  }
  // When and how far out: a frame read alone still says where in the motion it is.
  char caption[64];
  std::snprintf(caption, sizeof caption, "T %.2f S  PIPE %.3f", snapshot.time(), PipeAnimationState(vessel));
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++watch->frames);
  auto picture = std::make_shared<Picture>();
  picture->kind = PictureKind::kPipeFrame;
  picture->vessel = vessel.name();
  picture->file_name = vessel.name() + "-pipe-" + number + ".png";
  const std::string path = dir_ + "/" + picture->file_name;
  jobs_->Submit([this, path, plate, pose = plate->Pose(vessel), text = std::string(caption),
                 picture](std::string* error) {
    std::unique_ptr<Canvas> canvas = canvases_.Take();
    canvas->pixels.resize(static_cast<std::size_t>(kPipeFrameWidth) * kPipeFrameHeight * 4);
    plate->Paint(pose, canvas->pixels.data(), &canvas->depths);
    Raster raster(canvas->pixels.data(), kPipeFrameWidth, kPipeFrameHeight);
    raster.Text((kPipeFrameWidth - Raster::TextWidth(text, 2)) / 2, kPipeFrameHeight - 26, text, 2, Rgb{210, 214, 222});
    std::string why;
    const bool encoded = EncodePng(canvas->pixels.data(), kPipeFrameWidth, kPipeFrameHeight, kPngSettings,
                                   &picture->png, &why);
    canvases_.Give(std::move(canvas));
    if (!encoded) {
      *error = "cannot write " + path + ": " + why;
      return false;
    }
    // The folder is synced once, when the run's frames are all written.
    return WritePngBytes(path, picture->png, error, Destination::kRunFolder, FolderSync::kByCaller);
  });
  if ((files_.size() % stride_) == 0) {
    kept_.push_back(std::move(picture));
    if (kept_.size() == 2 * kKeptPipeFrames) {
      for (std::size_t k = 0; k < kKeptPipeFrames; ++k) kept_[k] = std::move(kept_[2 * k]);
      kept_.resize(kKeptPipeFrames);
      stride_ *= 2;
    }
  }
  files_.push_back(path);
  watch->last_frame = snapshot.time();
}

// A run whose frames could not all be written leaves the earlier ones as they were.
bool PipeFrames::Finish(bool, std::string* error) {
  if (failed_) return false;
  return !jobs_ || (jobs_->Wait(error) && RemoveEarlierFrames(dir_, files_, error) && SyncFolder(dir_, error));
}

bool PipeFrames::AfterStep(const StepSnapshot& snapshot, std::string* error) {
  if (dir_.empty()) return true;
  if (jobs_->Failed(nullptr)) {
    // The frames still being written end first: the one named is the first frame that failed, whichever
    // thread failed first.
    jobs_->Wait(error);
    failed_ = true;
    return false;
  }
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    Watch& watch = watches_[i];
    const double state = PipeAnimationState(snapshot.vessel(i));
    const bool moved = state != watch.state;
    if (moved && !watch.moving) {
      watch.moving = true;  // one step into the motion: as good as the pose it starts from
      WriteFrame(snapshot, i, &watch);
    } else if (moved && snapshot.time() - watch.last_frame >= kPipeFrameInterval - 1e-9) {
      WriteFrame(snapshot, i, &watch);
    } else if (!moved && watch.moving) {
      watch.moving = false;  // it rests: the pose it stopped in
      WriteFrame(snapshot, i, &watch);
      if (watch.plate) --plates_;
      watch.plate.reset();  // the jobs still painting on it hold it
    }
    watch.state = state;
  }
  return true;
}

std::vector<Picture> PipeFrames::Kept() const {
  const std::size_t shown = std::min(kept_.size(), kKeptPipeFrames);
  std::vector<Picture> frames;
  for (std::size_t k = 0; k < shown; ++k)
    frames.push_back(*kept_[shown > 1 ? k * (kept_.size() - 1) / (shown - 1) : 0]);
  return frames;
}

}  // namespace sim
