// What the live page asks of the flight, and the bounded queue that carries it from the server's thread
// to the step loop. A command is plain data of fixed size, so queuing and draining allocate nothing.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>

namespace sim {

enum class LiveCommandKind {
  kClickAt,
  kKey,
  kPause,
  kResume,
  kStep,
  kWarp,
  kFocus,
  kSave,
  kRecordStart,
  kRecordStop,
  kReset,
  kReload,
  kTimeline,  // show the flight as it was at a time
  kLive,      // back to the live flight
  kFlyOn      // fly on from the moment shown
};

struct LiveCommand {
  static constexpr std::size_t kNameSize = 64;  // a vessel name and its terminating zero

  LiveCommandKind kind = LiveCommandKind::kPause;
  double u = 0, v = 0;          // click-at: pixel of the cockpit picture
  int code = 0;                 // key: 0..255
  bool down = true;             // key: pressed, or released
  double warp = 1;              // warp: times real time; 0 for as fast as it goes
  char vessel[kNameSize] = {};  // focus
  double time = 0;              // timeline: s of simulation time
  std::size_t number = 0;       // its place among all accepted, from 1 (the queue sets it)
};

// What the flight made of a command: 200 done (or done with nothing to do, as a click beside every
// area), 409 not possible now (a step while running, a recording started twice), 400 not possible at
// all (no vessel of that name), 500 the flight could not write what it was asked to; the text says it.
struct LiveAnswer {
  static constexpr std::size_t kTextSize = 256;
  std::size_t number = 0;
  int status = 0;
  char text[kTextSize] = {};
};

// One command line as the page sends it:
//   click-at U V | key CODE [up] | pause | resume | step | warp X|max | focus VESSEL | save |
//   record start|stop | reset | reload | timeline T | live | fly-on
// False with a short reason for anything else (the numbers must be finite, the warp positive and at
// most kMaxWarp and at least kMinWarp, the code 0..255, the vessel name plain and shorter than kNameSize,
// the time not negative).
bool ParseLiveCommand(std::string_view text, LiveCommand* command, const char** why);
// The warps a flight takes, as --warp and the page's command take them. The pacing divides simulation time by the
// warp: far below the least, the wall-clock time it computes overflows and the flight runs flat out.
constexpr double kMinWarp = 0.001;
constexpr double kMaxWarp = 10000;

class LiveCommandQueue {
 public:
  static constexpr std::size_t kCapacity = 64;

  // False when the queue is full: the page is told to try again, the flight is not held up. *number:
  // the command's place among all accepted so far, from 1.
  bool Push(const LiveCommand& command, std::size_t* number = nullptr);
  // Moves up to max queued commands into out, oldest first; returns how many.
  std::size_t Drain(LiveCommand* out, std::size_t max);
  // Waits until a command is queued or the time has passed.
  void WaitFor(std::chrono::steady_clock::duration limit);
  std::size_t pushed() const;  // commands accepted so far
  // Whether any command waits, without the lock: the step loop asks it every step.
  bool waiting() const { return waiting_.load(std::memory_order_acquire) != 0; }

  // The flight's side: what became of the command numbered `number`.
  void Answer(std::size_t number, int status, std::string_view text);
  // The server's side: waits up to limit for the answer to command `number`; false when none came
  // (the flight is busy in a long step or between segments: the command is still queued).
  bool AwaitAnswer(std::size_t number, std::chrono::steady_clock::duration limit, LiveAnswer* out) const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable queued_;
  mutable std::condition_variable answered_;
  std::array<LiveCommand, kCapacity> ring_{};
  // By number modulo the capacity: a command's answer outlives it by kCapacity more commands.
  std::array<LiveAnswer, kCapacity> answers_{};
  std::size_t head_ = 0, size_ = 0, pushed_ = 0;
  std::atomic<std::size_t> waiting_{0};  // size_, for waiting()
};

}  // namespace sim
