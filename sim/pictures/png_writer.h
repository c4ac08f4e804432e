// Writes surfaces as PNG files: 8-bit RGB (the surfaces are opaque), compressed with zlib.
#pragma once

#include <string>

#include "sim/gdi/surface.h"

namespace sim {

// The PNG file's bytes for a surface; false with *why when the surface is empty or too large.
bool EncodePng(const Surface& surface, std::string* png, std::string* why);
// Writes PNG bytes to path; false with "PATH: reason".
bool WritePngBytes(const std::string& path, const std::string& png, std::string* error);
// Both: false with "PATH: reason" when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error);

}  // namespace sim
