// Writes surfaces as PNG files: 8-bit RGB (the surfaces are opaque), compressed with zlib on both
// platforms, so the same pixels give the same file everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "sim/files/file_write.h"
#include "sim/gdi/surface.h"

namespace sim {

// How rows are filtered before deflate. kMinSum is the usual heuristic: each row takes the filter whose
// output has the smallest sum of absolute (signed) bytes. The others use one filter for every row.
enum class PngFilter { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4, kMinSum = 5 };

struct PngSettings {
  PngFilter filter;
  int level;  // zlib's 1 (fastest) .. 9
};

// What the pictures use: chosen by measurement (bench/RESULTS.md, "PNG encoding").
inline constexpr PngSettings kPngSettings{PngFilter::kUp, 6};

// The filtered rows (each led by its filter byte) of the surface as R, G, B: what deflate compresses.
std::string FilterPngRows(const Surface& surface, PngFilter filter);
// The same of raw pixels: B, G, R and an unused byte each, rows top first (a surface's layout).
std::string FilterPngRows(const std::uint8_t* bgra, int width, int height, PngFilter filter);

// The PNG file's bytes for a surface; false with *why when the surface is empty or too large.
bool EncodePng(const Surface& surface, const PngSettings& settings, std::string* png, std::string* why);
bool EncodePng(const Surface& surface, std::string* png, std::string* why);  // with kPngSettings
bool EncodePng(const std::uint8_t* bgra, int width, int height, const PngSettings& settings, std::string* png,
               std::string* why);
// A PNG encoded in pieces by several threads at once (the live page's frames: each band of rows by the
// thread that painted it). A piece's rows are filtered on their own and deflated up to a byte boundary
// (a sync flush), so the pieces in order are one zlib stream and joining them is a copy. The file
// decodes to the same pixels as EncodePng's; its bytes differ, and pieces compress a little worse than
// one stream.
class PngPiece {
 public:
  PngPiece() = default;
  ~PngPiece();
  PngPiece(const PngPiece&) = delete;
  PngPiece& operator=(const PngPiece&) = delete;

  // rows rows of width pixels (a Surface's layout, top first), with kNone or kSub (the filters that
  // read only the row itself); false with *why. The storage is kept for the next piece.
  bool Encode(const std::uint8_t* bgra, int width, int rows, PngFilter filter, int level, std::string* why);

 private:
  friend bool JoinPngPieces(int, int, const PngPiece* const*, int, std::string*, std::string*);
  std::string deflated_;
  unsigned long adler_ = 1;   // of the filtered rows
  std::size_t raw_size_ = 0;  // the filtered rows' bytes
  void* stream_ = nullptr;    // zlib's, made once and reset for each piece
  int level_ = 0;
};

// The file of a width x height picture from its pieces, top first (their rows adding up to height);
// false with *why.
bool JoinPngPieces(int width, int height, const PngPiece* const* pieces, int count, std::string* png, std::string* why);

// Writes PNG bytes to path as every output is written (sim/files/file_write.h): the program's pictures
// and frames go into folders of the run's own. False with "cannot write PATH: reason".
bool WritePngBytes(const std::string& path, const std::string& png, std::string* error,
                   Destination where = Destination::kRunFolder, FolderSync folder = FolderSync::kNow);
// Both: false with "cannot write PATH: reason" when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error,
              Destination where = Destination::kRunFolder);

}  // namespace sim
