// Textures as DDS files, the simulator's texture format: the host reads the uncompressed 32-bit kind
// (A8R8G8B8, one level, no mipmaps), which is also the byte layout of its surfaces.
#pragma once

#include <memory>
#include <string>

#include "sim/gdi/surface.h"

namespace sim {

// Decodes DDS file bytes. Null with the reason in why (if given) for anything else than an A8R8G8B8
// 2D texture of 1..4096 pixels a side, with exactly its pixels after the header.
std::unique_ptr<Surface> ParseDds(const std::string& bytes, std::string* why);

// Reads a DDS file. Null when it is missing or not as above; error is "PATH: why".
std::unique_ptr<Surface> LoadDds(const std::string& path, std::string* error);

}  // namespace sim
