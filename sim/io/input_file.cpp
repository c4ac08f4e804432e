/*
 * Reads a regular file in pieces of at most 64 KiB and hands them to an InputPieces. The kind and
 * size are checked on the opened file first; then Size is called once and Piece for each read
 * until the end. The Windows and POSIX readers share those checks and that loop, differing in how
 * they open, stat and read. The string overload joins the pieces, and PrepareText is a separate
 * step for text already loaded.
 */
#include "sim/io/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include <filesystem>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

bool Fail(const std::string& path, const std::string& why, std::string* error) {
  *error = path + ": " + why;
  return false;
}

bool FailWithErrno(const std::string& path, int error_number, std::string* error) {
  return Fail(path, std::strerror(error_number), error);
}

// Megabytes are rounded down: a limit of 1,572,864 bytes reads "1 MB", while 1,048,575 is still
// given in bytes.
std::string LargerThan(std::size_t max_bytes) {
  return max_bytes >= (std::size_t{1} << 20) ? "is larger than " + std::to_string(max_bytes >> 20) + " MB"
                                             : "is larger than " + std::to_string(max_bytes) + " bytes";
}

// The file's kind and size, before anything is read from it.
bool CheckOpened(const std::string& path, bool is_directory, bool is_regular, long long size, std::size_t max_bytes,
                 std::string* error) {
  if (is_directory) return Fail(path, "is a directory", error);
  if (!is_regular) return Fail(path, "is not a regular file", error);
  // A file of exactly max_bytes passes.
  if (size < 0 || static_cast<unsigned long long>(size) > max_bytes) return Fail(path, LargerThan(max_bytes), error);
  return true;
}

// Reads to the end, but never more than max_bytes: a file may grow after its size was looked at.
template <typename ReadSome>
bool ReadToEnd(const std::string& path, std::size_t size, std::size_t max_bytes, ReadSome read_some,
               InputPieces* pieces, std::string* error) {
  // Only the size seen at open: the pieces may add up to more or less if the file changes
  // meanwhile.
  pieces->Size(size);
  char buffer[1 << 16];
  std::size_t total = 0;
  for (;;) {
    long n = read_some(buffer, sizeof buffer);
    // The reason comes from errno, so read_some must return with it as the failed read left it.
    if (n < 0) return FailWithErrno(path, errno, error);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    // Tested before the piece is handed on, so the receiver gets at most max_bytes, though it may
    // already hold earlier pieces when this fails. With a limit of 100,000, full reads deliver
    // 65,536 bytes, then stop at 131,072.
    if (total > max_bytes) return Fail(path, LargerThan(max_bytes), error);
    pieces->Piece(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  return true;
}

// The pieces joined into one text.
class WholeText : public InputPieces {
 public:
  void Size(std::size_t bytes) override { text.reserve(bytes); }
  void Piece(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace

#if defined(_WIN32)

bool ReadInputFile(const std::string& path, InputPieces* pieces, std::string* error, std::size_t max_bytes) {
  // Windows does not open a folder as a file; it is told apart before the open fails with a reason
  // that would not say so.
  std::error_code ec;
  // With ec given, a failed lookup yields false instead of throwing, and the open below reports
  // the reason.
  if (std::filesystem::is_directory(path, ec)) return Fail(path, "is a directory", error);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return FailWithErrno(path, errno, error);
  struct _stat64 info;
  bool ok = _fstat64(_fileno(file), &info) == 0;
  if (!ok) {
    const int why = errno;
    std::fclose(file);
    return FailWithErrno(path, why, error);
  }
  ok = CheckOpened(path, (info.st_mode & _S_IFMT) == _S_IFDIR, (info.st_mode & _S_IFMT) == _S_IFREG, info.st_size,
                   max_bytes, error) &&
       ReadToEnd(
           path, static_cast<std::size_t>(info.st_size), max_bytes,
           [file](char* buffer, std::size_t size) -> long {
             std::size_t n = std::fread(buffer, 1, size, file);
             // fread returns 0 both at the end and on an error; ferror tells them apart.
             if (n == 0 && std::ferror(file)) return -1;
             return static_cast<long>(n);
           },
           pieces, error);
  std::fclose(file);
  return ok;
}

#else

bool ReadInputFile(const std::string& path, InputPieces* pieces, std::string* error, std::size_t max_bytes) {
  // Without O_NONBLOCK the open itself waits for a pipe's writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(path, errno, error);
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    // Saved first, since close may overwrite errno.
    const int why = errno;
    ::close(fd);
    return FailWithErrno(path, why, error);
  }
  bool ok = CheckOpened(path, S_ISDIR(info.st_mode), S_ISREG(info.st_mode), static_cast<long long>(info.st_size),
                        max_bytes, error) &&
            ReadToEnd(
                path, static_cast<std::size_t>(info.st_size), max_bytes,
                [fd](char* buffer, std::size_t size) -> long {
                  for (;;) {
                    ssize_t n = ::read(fd, buffer, size);
                    // A read interrupted by a signal before any data is tried again; 0 is the end
                    // of the file.
                    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
                  }
                },
                pieces, error);
  ::close(fd);
  return ok;
}

#endif

bool ReadInputFile(const std::string& path, std::string* text, std::string* error, std::size_t max_bytes) {
  WholeText whole;
  // On failure the caller's text stays as it was.
  if (!ReadInputFile(path, &whole, error, max_bytes)) return false;
  *text = std::move(whole.text);
  return true;
}

bool PrepareText(std::string_view* text, const std::string& path, std::string* error) {
  // Only the view moves past a UTF-8 byte order mark, and it stays moved even when a NUL is found.
  if (text->substr(0, 3) == "\xEF\xBB\xBF") text->remove_prefix(3);
  const std::size_t nul = text->find('\0');
  if (nul == std::string_view::npos) return true;
  long line = 1;
  for (std::size_t i = 0; i < nul; ++i) line += (*text)[i] == '\n' ? 1 : 0;
  if (error) *error = AtLine(path, line, "a NUL byte in the line: the text is not a text file's");
  return false;
}

std::string AtLine(const std::string& path, long line, const std::string& message) {
  // A line of 0 or less leaves the number out.
  return line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message;
}

}  // namespace sim
