#include "sim/report/pipe_frames.h"

#include <cstdio>

#include "sim/files/file_util.h"
#include "sim/flight/craft.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/side_view.h"
#include "sim/world/vessel.h"

namespace sim {

bool PipeFrames::Start(const StepSnapshot& snapshot, std::string* error) {
  if (dir_.empty()) return true;
  if (!MakeDirectories(dir_, error)) return false;
  jobs_ = std::make_unique<PictureJobs>();
  watches_.resize(snapshot.size());
  for (std::size_t i = 0; i < snapshot.size(); ++i) watches_[i].state = PipeAnimationState(snapshot.vessel(i));
  return true;
}

void PipeFrames::WriteFrame(const StepSnapshot& snapshot, std::size_t i, Watch* watch) {
  if (watch->frames >= kMaxPipeFrames) return;
  const Vessel& vessel = snapshot.vessel(i);
  std::unique_ptr<Surface> frame = RenderSideView(vessel, kPipeFrameWidth, kPipeFrameHeight);
  if (!frame) return;
  // When and how far out: a frame read alone still says where in the motion it is.
  char caption[64];
  std::snprintf(caption, sizeof caption, "T %.2f S  PIPE %.3f", snapshot.time(), PipeAnimationState(vessel));
  Raster raster(frame.get());
  raster.Text((kPipeFrameWidth - Raster::TextWidth(caption, 2)) / 2, kPipeFrameHeight - 26, caption, 2,
              Rgb{210, 214, 222});
  char number[16];
  std::snprintf(number, sizeof number, "%04d", ++watch->frames);
  auto picture = std::make_shared<Picture>();
  picture->kind = PictureKind::kPipeFrame;
  picture->vessel = vessel.name();
  picture->file_name = vessel.name() + "-pipe-" + number + ".png";
  const std::string path = dir_ + "/" + picture->file_name;
  std::shared_ptr<const Surface> drawn(std::move(frame));
  jobs_->Submit([path, drawn, picture](std::string* error) {
    std::string why;
    if (!EncodePng(*drawn, &picture->png, &why)) {
      *error = "cannot write " + path + ": " + why;
      return false;
    }
    return WritePngBytes(path, picture->png, error);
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

bool PipeFrames::Finish(bool, std::string* error) { return !jobs_ || jobs_->Wait(error); }

bool PipeFrames::AfterStep(const StepSnapshot& snapshot, std::string* error) {
  if (dir_.empty()) return true;
  if (jobs_->Failed(error)) return false;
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
