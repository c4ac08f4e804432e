/*
 * Turns one line of text into a fixed-size command and carries commands between two threads, with
 * answers coming back the other way. A parsed command gets its number in Push, waits in a ring
 * until Drain copies it out, and its outcome goes by that number into a table where AwaitAnswer
 * looks for it. One mutex guards ring, table and counters; separate condition variables wake the
 * side waiting for commands and the side waiting for answers.
 */
#include "sim/live/live_commands.h"

#include <algorithm>
#include <cstring>

#include "sim/io/number.h"

namespace sim {
namespace {

// Splits off the next word (separated by single spaces); empty at the end.
std::string_view NextWord(std::string_view* rest) {
  while (!rest->empty() && rest->front() == ' ') rest->remove_prefix(1);
  const std::size_t end = rest->find(' ');
  const std::string_view word = rest->substr(0, end);
  // With no space left, end is npos, which substr accepts but remove_prefix does not, so the whole
  // rest is dropped by its size.
  rest->remove_prefix(end == std::string_view::npos ? rest->size() : end);
  return word;
}

bool Number(std::string_view word, double* out) { return ReadNumber(word, NumberRule{false, true}, out); }

bool PlainName(std::string_view name) {
  if (name.empty() || name.size() >= LiveCommand::kNameSize) return false;
  for (char c : name) {
    if (c <= ' ' || c > '~' || c == ':' || c == '@') return false;
  }
  return true;
}

}  // namespace

bool ParseLiveCommand(std::string_view text, LiveCommand* command, const char** why) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string_view rest = text;
  const std::string_view verb = NextWord(&rest);
  const std::string_view a = NextWord(&rest), b = NextWord(&rest);
  // Words fill a, b, then this one, so an empty b already rules out a third; only the verbs that
  // accept b need to check it.
  const bool extra = !NextWord(&rest).empty();
  LiveCommand c;
  *why = nullptr;
  auto no_args = [&](LiveCommandKind kind) {
    c.kind = kind;
    if (!a.empty()) *why = "takes no arguments";
  };
  if (verb == "click-at") {
    c.kind = LiveCommandKind::kClickAt;
    if (!Number(a, &c.u) || !Number(b, &c.v) || extra) *why = "needs two numbers: click-at U V";
  } else if (verb == "key") {
    c.kind = LiveCommandKind::kKey;
    long long code = -1;
    if (!ReadInteger(a, 0, 255, IntegerRule{false, false, false}, &code)) {
      *why = "needs a key code 0..255";
    } else if ((!b.empty() && b != "up") || extra) {
      *why = "key CODE [up]";
    }
    c.code = static_cast<int>(code);
    c.down = b.empty();
  } else if (verb == "pause") {
    no_args(LiveCommandKind::kPause);
  } else if (verb == "resume") {
    no_args(LiveCommandKind::kResume);
  } else if (verb == "step") {
    no_args(LiveCommandKind::kStep);
  } else if (verb == "save") {
    no_args(LiveCommandKind::kSave);
  } else if (verb == "reset") {
    no_args(LiveCommandKind::kReset);
  } else if (verb == "reload") {
    no_args(LiveCommandKind::kReload);
  } else if (verb == "warp") {
    c.kind = LiveCommandKind::kWarp;
    if (a == "max" && b.empty()) {
      // Zero is below kMinWarp, so "warp 0" is refused and only "max" gives it.
      c.warp = 0;
    } else if (!Number(a, &c.warp) || c.warp < kMinWarp || c.warp > kMaxWarp || !b.empty()) {
      *why = "needs a number from 0.001 to 10000, or max";
    }
  } else if (verb == "focus") {
    c.kind = LiveCommandKind::kFocus;
    if (!PlainName(a) || !b.empty()) {
      *why = "needs a vessel name";
    } else {
      // PlainName allows at most 63 characters and the array starts zeroed, so the terminating
      // zero is already there.
      std::memcpy(c.vessel, a.data(), a.size());
    }
  } else if (verb == "live") {
    no_args(LiveCommandKind::kLive);
  } else if (verb == "fly-on") {
    no_args(LiveCommandKind::kFlyOn);
  } else if (verb == "timeline") {
    c.kind = LiveCommandKind::kTimeline;
    if (!Number(a, &c.time) || c.time < 0 || !b.empty()) *why = "needs a time in seconds: timeline T";
  } else if (verb == "record") {
    c.kind = a == "start" ? LiveCommandKind::kRecordStart : LiveCommandKind::kRecordStop;
    if ((a != "start" && a != "stop") || !b.empty()) *why = "record start or record stop";
  } else {
    *why = "unknown command";
  }
  if (*why) return false;
  *command = c;
  return true;
}

bool LiveCommandQueue::Push(const LiveCommand& command, std::size_t* number) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (size_ == kCapacity) return false;
    ++pushed_;
    // The next free slot, wrapping round: with head_ 60 and size_ 10 it is 70 % 64 = 6.
    LiveCommand& queued = ring_[(head_ + size_) % kCapacity];
    queued = command;
    queued.number = pushed_;
    ++size_;
    waiting_.store(size_, std::memory_order_release);
    if (number) *number = pushed_;
  }
  queued_.notify_all();
  return true;
}

std::size_t LiveCommandQueue::Drain(LiveCommand* out, std::size_t max) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  while (n < max && size_ > 0) {
    out[n++] = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }
  // Stays above zero when max left some behind: 20 queued and 16 taken leaves 4, so waiting()
  // still calls for another drain.
  waiting_.store(size_, std::memory_order_release);
  return n;
}

void LiveCommandQueue::WaitFor(std::chrono::steady_clock::duration limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  queued_.wait_for(lock, limit, [this] { return size_ > 0; });
}

void LiveCommandQueue::Answer(std::size_t number, int status, std::string_view text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Commands 1 and 65 share slot 1, so the later answer replaces the earlier one.
    LiveAnswer& a = answers_[number % kCapacity];
    a.number = number;
    a.status = status;
    const std::size_t n = std::min(text.size(), LiveAnswer::kTextSize - 1);
    std::memcpy(a.text, text.data(), n);
    a.text[n] = 0;
  }
  answered_.notify_all();
}

bool LiveCommandQueue::AwaitAnswer(std::size_t number, std::chrono::steady_clock::duration limit,
                                   LiveAnswer* out) const {
  std::unique_lock<std::mutex> lock(mutex_);
  const LiveAnswer& a = answers_[number % kCapacity];
  // The slot is compared again under the lock at each wake, since an answer to another command
  // wakes every waiter. An answer already there returns at once; one overwritten by a later
  // command counts as none.
  if (!answered_.wait_for(lock, limit, [&] { return a.number == number; })) return false;
  *out = a;
  return true;
}

std::size_t LiveCommandQueue::pushed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pushed_;
}

}  // namespace sim
