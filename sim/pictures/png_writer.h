// Writes surfaces as PNG files (8-bit RGBA, opaque) with no compression library: the image data goes
// into stored deflate blocks, which any PNG reader accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/gdi/surface.h"

namespace sim {

// False with a reason when the surface is empty or the file cannot be written.
bool WritePng(const std::string& path, const Surface& surface, std::string* error);

namespace detail {

// Checksums of the PNG chunks (CRC-32, as zlib's crc32) and of the zlib stream (Adler-32); `previous`
// continues a running value, starting from 0 and 1.
std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t previous = 0);
std::uint32_t Adler32(const std::uint8_t* data, size_t size, std::uint32_t previous = 1);

}  // namespace detail

}  // namespace sim
