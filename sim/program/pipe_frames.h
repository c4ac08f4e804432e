// --pipe-frames DIR: the pipe in motion, as numbered side views. While a vessel's pipe animation (its
// first) moves, its side view is written every kPipeFrameInterval seconds of the motion, from its first
// step to the pose it stops in: DIR/NAME-pipe-0001.png, -0002, ...
// Every frame is fitted to every pose the pipe can take, so the frames line up as a flip-book.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/pictures/picture_jobs.h"

namespace sim {

class Simulation;

constexpr double kPipeFrameInterval = 0.5;  // s of simulation time
constexpr int kMaxPipeFrames = 500;         // a vessel's frames in one run: a long flight stays a short sequence
constexpr int kPipeFrameWidth = 800, kPipeFrameHeight = 400;

class PipeFrames {
 public:
  // Creates the folder and notes where each vessel's pipe starts; false with a message.
  bool Start(const std::string& dir, const Simulation& simulation, std::string* error);
  bool started() const { return !dir_.empty(); }
  // After each step; false with a message once a frame could not be written. Frames are drawn here
  // and encoded and written by threads of their own.
  bool AfterStep(const Simulation& simulation, std::string* error);
  // Waits for the frames still being written; false with the message of the first that failed.
  bool Finish(std::string* error);
  const std::vector<std::string>& files() const { return files_; }

 private:
  struct Watch {
    double state = 0;        // the pipe's state after the last step
    bool moving = false;
    double last_frame = 0;   // time of the motion's last frame
    int frames = 0;
  };
  void WriteFrame(const Simulation& simulation, const std::string& vessel, Watch* watch);

  std::string dir_;
  std::map<std::string, Watch> watches_;
  std::vector<std::string> files_;
  std::unique_ptr<PictureJobs> jobs_;
};

}  // namespace sim
