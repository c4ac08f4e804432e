#include "sim/files/trace_csv.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace sim {

namespace {

// The longest a number takes with its comma: a double's shortest form needs at most 24 characters.
constexpr std::size_t kNumberRoom = 32;

// Shortest round-trip form. Whole numbers (0, the masses, levels at 1) skip the general search; -0
// keeps its sign.
char* PutNumber(double value, char* p) {
  if (value == 0 && !std::signbit(value)) {
    *p++ = '0';
  } else if (value != 0 && std::fabs(value) < 1e15 && value == static_cast<double>(static_cast<long long>(value))) {
    p = std::to_chars(p, p + kNumberRoom, static_cast<long long>(value)).ptr;
  } else {
    p = std::to_chars(p, p + kNumberRoom, value).ptr;
  }
  *p++ = ',';
  return p;
}

// A text field takes at most twice its length, two quotes and its comma.
std::size_t Room(std::string_view text) { return 2 * text.size() + 3; }
std::size_t Room(double) { return kNumberRoom; }

// Quoted, quotes doubled, only when a reader would otherwise split or end the field there.
char* PutText(std::string_view text, char* p) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may have no data at all
    return p + text.size();
  }
  *p++ = '"';
  for (char c : text) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

char* PutField(double value, char* p) { return PutNumber(value, p); }
char* PutField(std::string_view text, char* p) {
  p = PutText(text, p);
  *p++ = ',';
  return p;
}

}  // namespace

void AppendTraceRow(const TraceRow& row, std::string* out) {
  // Written in place into room for the longest row, then cut to what was written.
  const TraceRow& r = row;
#define VX_ROOM(name, unit, kind, read) +Room(read)
  const std::size_t room = 0 VX_TRACE_COLUMNS(VX_ROOM);
#undef VX_ROOM
  const std::size_t start = out->size();
  out->resize(start + room);
  char* const begin = &(*out)[0] + start;
  char* p = begin;
#define VX_FIELD(name, unit, kind, read) p = PutField(read, p);
  VX_TRACE_COLUMNS(VX_FIELD)
#undef VX_FIELD
  p[-1] = '\n';  // in place of the last field's comma
  out->resize(start + static_cast<std::size_t>(p - begin));
}

TraceCsv::~TraceCsv() {
  std::string ignored;
  Finish(&ignored);
}

bool TraceCsv::Open(const std::string& path, std::string* error) {
  if (file_.is_open()) Abandon();  // opened again: the first trace stops here
  if (!file_.Open(path, Destination::kNamed, true, error)) return false;
  buffer_.reserve(kTraceBuffer + 4096);
  pending_.reserve(kTraceBuffer + 4096);
  buffer_.assign(kTraceHeader);
  buffer_ += '\n';
  has_pending_ = stopping_ = failed_ = false;
  writer_ = std::thread([this] { Write(); });
  return true;
}

void TraceCsv::Write() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return has_pending_ || stopping_; });
    if (!has_pending_) return;
    lock.unlock();
    std::string why;
    const bool ok = failed_ || file_.Write(pending_, &why);  // after a failure the rest is dropped
    lock.lock();
    if (!ok && !failed_) {
      failed_ = true;
      failure_ = why;
    }
    pending_.clear();
    has_pending_ = false;
    changed_.notify_all();
  }
}

bool TraceCsv::HandOver(std::string* error) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_; });
  if (failed_) {
    buffer_.clear();
    *error = failure_;
    return false;
  }
  pending_.swap(buffer_);  // buffer_ takes the written one back, its room kept
  has_pending_ = true;
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool TraceCsv::Finish(std::string* error) {
  if (!writer_.joinable()) return true;
  bool ok = buffer_.empty() || HandOver(error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
  if (ok && failed_) {
    *error = failure_;
    ok = false;
  }
  return ok;
}

bool TraceCsv::WriteRow(const TraceRow& row, std::string* error) {
  if (!file_.is_open()) return true;
  AppendTraceRow(row, &buffer_);
  return buffer_.size() < kTraceBuffer || HandOver(error);
}

bool TraceCsv::Close(std::string* error) {
  if (!file_.is_open()) return true;
  if (Finish(error) && file_.Commit(error)) return true;
  const std::string kept = file_.Keep();
  if (!kept.empty()) *error += "; the trace so far is kept in " + kept;
  return false;
}

std::string TraceCsv::Abandon() {
  if (!file_.is_open()) return "";
  std::string ignored;
  Finish(&ignored);
  return file_.Keep();
}

}  // namespace sim
