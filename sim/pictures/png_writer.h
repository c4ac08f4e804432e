// Writes surfaces as PNG files: 8-bit RGB (the surfaces are opaque), compressed with zlib.
#pragma once

#include <string>

#include "sim/gdi/surface.h"

namespace sim {

// False with a reason when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error);

}  // namespace sim
