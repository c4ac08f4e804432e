// Reading a text file line by line in bounded memory: only a regular file, a line of at most a set
// length, no NUL byte; what cannot be read is said at once, with the line it is on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The longest line a reader hands out: far past any trace row or save line.
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // A file: false with "PATH: is a directory", "PATH: is not a regular file" (a pipe, a device: nothing is
  // read from one, so a pipe without a writer cannot hold the program up) or "PATH: " and the system's reason.
  bool Open(const std::string& path, std::string* error);
  // Text already in memory (the fuzz target's), named name in messages.
  void OpenText(std::string_view text, const std::string& name);

  // The next line, without its '\n' (a '\r' before it is kept). False at the end, with error left empty,
  // or with "PATH:LINE: why" for a line past kMaxLineBytes, a NUL byte or a failed read. The view lasts
  // until the next call.
  bool Next(std::string_view* line, std::string* error);

  const std::string& path() const { return path_; }
  long line() const { return line_; }  // the line last handed out, from 1
  // Whether the last line handed out ended with '\n' (a file's last line may not).
  bool ended_with_newline() const { return newline_; }

 private:
  bool Fill(std::string* error);  // reads more after what is pending; false on a failed read

  std::string path_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the pending bytes in buffer_
  std::string_view text_;            // OpenText's, instead of a file
#if defined(_WIN32)
  std::FILE* file_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool in_memory_ = false;
  bool eof_ = false;
  bool newline_ = true;
  long line_ = 0;
};

}  // namespace sim
