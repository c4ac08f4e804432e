// Writes surfaces as PNG files: 8-bit RGB (the surfaces are opaque), compressed with zlib.
#pragma once

#include <string>

#include "sim/files/file_write.h"
#include "sim/gdi/surface.h"

namespace sim {

// False with a reason when the surface is empty or the file cannot be written. Written as every output
// is (sim/files/file_write.h): the program's pictures and frames go into folders of the run's own.
bool WritePng(const std::string& path, const Surface& surface, std::string* error,
              Destination where = Destination::kRunFolder);

}  // namespace sim
