// Writes surfaces as PNG files: 8-bit RGB (the surfaces are opaque), compressed with zlib.
#pragma once

#include <string>

#include "sim/files/file_write.h"
#include "sim/gdi/surface.h"

namespace sim {

// The PNG file's bytes for a surface; false with *why when the surface is empty or too large.
bool EncodePng(const Surface& surface, std::string* png, std::string* why);
// Writes PNG bytes to path as every output is written (sim/files/file_write.h): the program's pictures
// and frames go into folders of the run's own. False with "cannot write PATH: reason".
bool WritePngBytes(const std::string& path, const std::string& png, std::string* error,
                   Destination where = Destination::kRunFolder);
// Both: false with "cannot write PATH: reason" when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error,
              Destination where = Destination::kRunFolder);

}  // namespace sim
