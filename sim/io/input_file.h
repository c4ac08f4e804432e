// Reading an input file whole: only a regular file, only up to a size, and the reason when it cannot.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// Every input file's limit: a scenario of 100,000 vessels is about 40 MB.
constexpr std::size_t kMaxInputFileBytes = std::size_t{256} << 20;

// Reads the file at path into text. False, with error set to "PATH: is a directory", "PATH: is not a
// regular file" (a device, a pipe, ...), "PATH: is larger than N MB" or "PATH: " and the system's
// reason it cannot be opened or read; nothing is read from a file that is not regular, so a device
// that never ends or a pipe without a writer cannot hold the program up.
bool ReadInputFile(const std::string& path, std::string* text, std::string* error,
                   std::size_t max_bytes = kMaxInputFileBytes);

// Where ReadInputFile can hand a file a piece at a time, for a reader that need not hold it whole.
class InputPieces {
 public:
  virtual ~InputPieces() = default;
  // The file's size as it was opened, before any piece (it may still grow or shrink as it is read).
  virtual void Size(std::size_t bytes) = 0;
  // The next piece, at most 64 KB; the view lasts until the call returns.
  virtual void Piece(std::string_view bytes) = 0;
};

// The same checks and messages, each piece handed on as it is read: false (with the error) after a
// failed read or the file growing past max_bytes, whatever pieces went before.
bool ReadInputFile(const std::string& path, InputPieces* pieces, std::string* error,
                   std::size_t max_bytes = kMaxInputFileBytes);

// Text as every reader of the host's formats takes it: a UTF-8 byte-order mark at its start skipped (as
// editors on Windows write one), and false with "PATH:LINE: a NUL byte in the line" for a NUL: whatever
// follows it on the line would be lost to whoever reads the line as a C string.
bool PrepareText(std::string_view* text, const std::string& path, std::string* error);

// A message about line `line` of an input file: "PATH:LINE: message", or "PATH: message" for line 0,
// which is the whole file (empty, or not read at all) rather than a line of it.
std::string AtLine(const std::string& path, long line, const std::string& message);

}  // namespace sim
