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
// Writes PNG bytes to path as every output is written (sim/files/file_write.h): the program's pictures
// and frames go into folders of the run's own. False with "cannot write PATH: reason".
bool WritePngBytes(const std::string& path, const std::string& png, std::string* error,
                   Destination where = Destination::kRunFolder, FolderSync folder = FolderSync::kNow);
// Both: false with "cannot write PATH: reason" when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error,
              Destination where = Destination::kRunFolder);

}  // namespace sim
