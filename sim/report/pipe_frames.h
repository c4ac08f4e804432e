// --pipe-frames DIR: the pipe in motion, as numbered side views. A step observer: while a vessel's pipe
// animation moves, its side view is written every kPipeFrameInterval seconds of the motion, from its
// first step to the pose it stops in: DIR/NAME-pipe-0001.png, -0002, ...
// Every frame is fitted to every pose the pipe can take, so the frames line up as a flip-book.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/flight/step_observer.h"
#include "sim/pictures/picture_jobs.h"
#include "sim/pictures/side_view.h"
#include "sim/report/picture.h"

namespace sim {

constexpr double kPipeFrameInterval = 0.5;  // s of simulation time
constexpr int kMaxPipeFrames = 500;         // a vessel's frames in one run: a long flight stays a short sequence
constexpr int kPipeFrameWidth = 800, kPipeFrameHeight = 400;
constexpr std::size_t kKeptPipeFrames = 24;  // for the report, spread over all the frames written
constexpr int kMaxPipePlates = 8;            // vessels whose side view's still part is kept while their pipe moves

class PipeFrames : public StepObserver {
 public:
  // Writes into dir (made at Start); an empty dir writes nothing.
  explicit PipeFrames(std::string dir) : dir_(std::move(dir)) {}

  // Makes the folder and notes where each vessel's pipe starts; false with a message.
  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  // Frames are posed here and painted, encoded and written by threads of their own; false with a
  // message once one could not be written.
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  bool WatchesSteps() const override { return !dir_.empty(); }
  // Waits for the frames still being written, then removes the numbered frames of an earlier run that
  // this one did not write and syncs the folder; false with the message of the first that failed.
  bool Finish(bool completed, std::string* error) override;

  const std::vector<std::string>& files() const { return files_; }
  // At most kKeptPipeFrames of the frames written, spread evenly over them, in order, with their bytes.
  // After Finish.
  std::vector<Picture> Kept() const;

 private:
  struct Watch {
    double state = 0;  // the pipe's state after the last step
    bool moving = false;
    double last_frame = 0;  // time of the motion's last frame
    int frames = 0;
    // While the pipe moves: the side view drawn without it, each frame painted on it from a pose.
    std::shared_ptr<const SideViewPlate> plate;
  };
  // Where a frame is painted: kept from one frame to the next, one a frame being painted at once.
  struct Canvas {
    std::vector<std::uint8_t> pixels;
    std::vector<double> depths;
  };
  class Canvases {
   public:
    std::unique_ptr<Canvas> Take();
    void Give(std::unique_ptr<Canvas> canvas);

   private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Canvas>> free_;
  };
  void WriteFrame(const StepSnapshot& snapshot, std::size_t i, Watch* watch);

  std::string dir_;
  std::vector<Watch> watches_;  // by vessel, in snapshot order
  std::vector<std::string> files_;
  // Every stride_-th frame written, in order; when it holds twice the frames the report shows, every
  // other one goes and the stride doubles, so the frames kept stay spread over the whole run.
  // A kept frame's bytes are filled in by the job that encodes it.
  std::vector<std::shared_ptr<Picture>> kept_;
  std::size_t stride_ = 1;
  int plates_ = 0;     // watches holding a plate
  Canvases canvases_;  // before jobs_: the jobs use them until jobs_ is gone
  std::unique_ptr<PictureJobs> jobs_;
  bool failed_ = false;  // a frame could not be written: the flight ends, the earlier frames stay
};

}  // namespace sim
