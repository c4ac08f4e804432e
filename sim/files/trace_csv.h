// The CSV trace of a run: one row per vessel at the start and after every step. Numbers are written in
// their shortest form that reads back to the same double; text fields are quoted as RFC 4180 asks
// when they hold a comma, a quote or a line break.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "sim/files/file_write.h"
#include "sim/files/trace_columns.h"

namespace sim {

// Appends one row, with its line break, to out: every column of the list, in its order.
void AppendTraceRow(const TraceRow& row, std::string* out);

// Written through OutputFile as a streamed output: the earlier file at the path stays until Close.
// A full buffer is written by a thread of the trace's own while the next one fills, so the flight does
// not wait for the file system.
class TraceCsv {
 public:
  TraceCsv() = default;
  ~TraceCsv();
  TraceCsv(const TraceCsv&) = delete;
  TraceCsv& operator=(const TraceCsv&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return file_.is_open(); }
  // False with "cannot write PATH: reason" once a write has failed (rows are handed to the writer a
  // buffer of kTraceBuffer bytes at a time; a failure shows at the next hand-over). Allocates nothing
  // once its buffers have grown.
  bool WriteRow(const TraceRow& row, std::string* error);
  // Puts the whole trace in its place. On failure the message names the file its rows are kept in.
  bool Close(std::string* error);
  // The run failed: the rows so far stay in their temporary file, whose path is returned (empty when
  // the trace went straight into a FIFO or a device).
  std::string Abandon();

 private:
  bool HandOver(std::string* error);
  // Hands over what is left and ends the writer; false with the first write's failure.
  bool Finish(std::string* error);
  void Write();

  OutputFile file_;  // written by the writer thread alone while it runs
  std::string buffer_;
  std::string pending_;  // the writer's: written, then cleared
  bool has_pending_ = false, stopping_ = false, failed_ = false;
  std::string failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

// A megabyte a hand-over: the figure the trace benchmark was measured with (bench/RESULTS.md).
constexpr std::size_t kTraceBuffer = 1024 * 1024;

}  // namespace sim
