/*
 * Hands out a text's lines one at a time, from a buffer of fixed size or straight from the
 * caller's memory. Open or OpenText comes first and sets path_, the name in every message; Next
 * then looks for a newline in the bytes between begin_ and end_ and calls Fill while there is
 * none. Fill moves the unread bytes to the front and reads behind them, which is why a view from
 * Next ends with the following call. Text in memory has eof_ set from the start, so Fill never
 * runs for it.
 */
#include "sim/io/line_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/io/input_file.h"

#if defined(_WIN32)
#include <filesystem>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

// Room beyond a line of full length: the buffer is 1 MB + 256 KB, and Next refuses pending bytes
// past 1 MB before it calls Fill, so at least 256 KB is free at each read. With no room a read
// would return 0 and pass for the end of the file.
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

bool Fail(const std::string& path, long line, const std::string& why, std::string* error) {
  *error = AtLine(path, line, why);
  return false;
}

}  // namespace

LineReader::~LineReader() {
#if defined(_WIN32)
  if (file_) std::fclose(file_);
#else
  if (fd_ >= 0) ::close(fd_);
#endif
}

#if defined(_WIN32)

bool LineReader::Open(const std::string& path, std::string* error) {
  path_ = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return Fail(path, 0, "is a directory", error);
  // Binary mode keeps '\r' in the line and does not take a Ctrl-Z byte for the end of the file.
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return Fail(path, 0, std::strerror(errno), error);
  struct _stat64 info;
  if (_fstat64(_fileno(file_), &info) != 0) return Fail(path, 0, std::strerror(errno), error);
  if ((info.st_mode & _S_IFMT) != _S_IFREG) return Fail(path, 0, "is not a regular file", error);
  buffer_.resize(kMaxLineBytes + kChunkBytes);
  return true;
}

#else

bool LineReader::Open(const std::string& path, std::string* error) {
  path_ = path;
  // Without O_NONBLOCK the open itself waits for a pipe's writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return Fail(path, 0, std::strerror(errno), error);
  struct stat info;
  // Asked of the descriptor, not the path, so the answer holds for the very file that is read.
  if (::fstat(fd_, &info) != 0) return Fail(path, 0, std::strerror(errno), error);
  if (S_ISDIR(info.st_mode)) return Fail(path, 0, "is a directory", error);
  if (!S_ISREG(info.st_mode)) return Fail(path, 0, "is not a regular file", error);
  buffer_.resize(kMaxLineBytes + kChunkBytes);
  return true;
}

#endif

// Nothing is copied: the caller's text must outlive the reader and the lines it hands out.
void LineReader::OpenText(std::string_view text, const std::string& name) {
  path_ = name;
  text_ = text;
  in_memory_ = true;
  eof_ = true;
  begin_ = 0;
  end_ = text.size();
}

bool LineReader::Fill(std::string* error) {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t room = buffer_.size() - end_;
#if defined(_WIN32)
  const std::size_t n = std::fread(buffer_.data() + end_, 1, room, file_);
  if (n == 0 && std::ferror(file_)) return Fail(path_, 0, std::strerror(errno), error);
#else
  ssize_t n = 0;
  do {
    n = ::read(fd_, buffer_.data() + end_, room);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Fail(path_, 0, std::strerror(errno), error);
#endif
  if (n == 0) eof_ = true;
  end_ += static_cast<std::size_t>(n);
  return true;
}

bool LineReader::Next(std::string_view* line, std::string* error) {
  error->clear();
  for (;;) {
    const std::size_t pending = end_ - begin_;
    if (pending == 0 && eof_) return false;
    if (pending == 0) {
      if (!Fill(error)) return false;
      continue;
    }
    const char* start = (in_memory_ ? text_.data() : buffer_.data()) + begin_;
    // The search goes one byte past the limit, so a line of exactly kMaxLineBytes still finds its
    // newline.
    const void* newline = std::memchr(start, '\n', std::min(pending, kMaxLineBytes + 1));
    const std::size_t length = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start) : pending;
    // A NUL or an endless line is said as soon as it is seen, not after reading on to a newline.
    if (std::memchr(start, '\0', length)) return Fail(path_, line_ + 1, "not text: a NUL byte", error);
    if (length > kMaxLineBytes) {
      return Fail(path_, line_ + 1, "a line longer than " + std::to_string(kMaxLineBytes >> 20) + " MB: not text",
                  error);
    }
    if (newline || eof_) {
      *line = std::string_view(start, length);
      begin_ += length + (newline ? 1 : 0);
      newline_ = newline != nullptr;
      ++line_;
      return true;
    }
    if (!Fill(error)) return false;
  }
}

}  // namespace sim
