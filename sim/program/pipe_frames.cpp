/*
 * Watches the state of each vessel's first animation from step to step and turns its changes into
 * numbered side views. Start records the resting states, AfterStep compares against them and draws
 * the frames, and picture jobs encode and write them in the background. Finish has to be called
 * last, because a listed file may still be waiting to be written.
 */
#include "sim/program/pipe_frames.h"

#include <cstdio>

#include "sim/files/file_util.h"
#include "sim/pictures/png_writer.h"
#include "sim/pictures/raster.h"
#include "sim/pictures/side_view.h"
#include "sim/session/simulation.h"

namespace sim {
namespace {

// A vessel without animations reads as a constant 0, so it never counts as moving.
double PipeState(const Vessel& vessel) { return vessel.animations.empty() ? 0 : vessel.animations[0].state; }

}  // namespace

bool PipeFrames::Start(const std::string& dir, const Simulation& simulation, std::string* error) {
  if (!MakeDirectories(dir)) {
    *error = "cannot create " + dir;
    return false;
  }
  dir_ = dir;
  jobs_ = std::make_unique<PictureJobs>();
  // With the starting state noted here, a pipe that begins deployed is not mistaken for one that
  // moved on the first step.
  for (const auto& vessel : simulation.vessels()) watches_[vessel->name()].state = PipeState(*vessel);
  return true;
}

void PipeFrames::WriteFrame(const Simulation& simulation, const std::string& name, Watch* watch) {
  if (watch->frames >= kMaxPipeFrames) return;
  const Vessel* vessel = simulation.FindVessel(name);
  if (!vessel) return;
  std::unique_ptr<Surface> frame = RenderSideView(*vessel, kPipeFrameWidth, kPipeFrameHeight);
  if (!frame) return;
  // When and how far out: a frame read alone still says where in the motion it is.
  char caption[64];
  std::snprintf(caption, sizeof caption, "T %.2f S  PIPE %.3f", simulation.time(), PipeState(*vessel));
  Raster raster(frame.get());
  raster.Text((kPipeFrameWidth - Raster::TextWidth(caption, 2)) / 2, kPipeFrameHeight - 26, caption, 2,
              Rgb{210, 214, 222});
  char number[16];
  // Counted only once a picture was rendered, so the numbers run 0001, 0002 without gaps.
  std::snprintf(number, sizeof number, "%04d", ++watch->frames);
  const std::string path = dir_ + "/" + name + "-pipe-" + number + ".png";
  // The job shares ownership, which keeps the pixels alive after this method returns.
  std::shared_ptr<const Surface> picture(std::move(frame));
  jobs_->Submit([path, picture](std::string* why) { return WritePng(path, *picture, why); });
  files_.push_back(path);
  watch->last_frame = simulation.time();
}

bool PipeFrames::Finish(std::string* error) { return !jobs_ || jobs_->Wait(error); }

bool PipeFrames::AfterStep(const Simulation& simulation, std::string* error) {
  if (!started()) return true;
  if (jobs_->Failed(error)) return false;
  for (const auto& vessel : simulation.vessels()) {
    Watch& watch = watches_[vessel->name()];
    const double state = PipeState(*vessel);
    const bool moved = state != watch.state;
    if (moved && !watch.moving) {
      watch.moving = true;  // one step into the motion: as good as the pose it starts from
      WriteFrame(simulation, vessel->name(), &watch);
    } else if (moved && simulation.time() - watch.last_frame >= kPipeFrameInterval - 1e-9) {
      // The small tolerance absorbs rounding: steps that add up to 0.4999999999 s still count as
      // the full 0.5 s, not one step late.
      WriteFrame(simulation, vessel->name(), &watch);
    } else if (!moved && watch.moving) {
      watch.moving = false;  // it rests: the pose it stopped in
      WriteFrame(simulation, vessel->name(), &watch);
    }
    watch.state = state;
  }
  return true;
}

}  // namespace sim
