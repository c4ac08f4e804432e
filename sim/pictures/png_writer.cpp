#include "sim/pictures/png_writer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "sim/files/file_write.h"

namespace {

// stb_image_write makes the PNG (filters, chunks, checksums); zlib compresses, on both platforms, so
// the same pixels give the same file everywhere. stb frees what this returns with free().
unsigned char* ZlibCompress(unsigned char* data, int size, int* out_size, int quality) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  int level = quality < Z_BEST_SPEED ? Z_BEST_SPEED : quality > Z_BEST_COMPRESSION ? Z_BEST_COMPRESSION : quality;
  if (compress2(out, &bound, data, static_cast<uLong>(size), level) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_size = static_cast<int>(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace sim {
namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool EncodePng(const Surface& surface, std::string* png, std::string* why) {
  const int width = surface.width(), height = surface.height();
  if (width <= 0 || height <= 0 || !surface.pixels()) {
    *why = "empty surface";
    return false;
  }
  // The encoder counts the filtered image's bytes in an int.
  if ((static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height) > INT_MAX / 2) {
    *why = "too large to encode";
    return false;
  }

  // The surface is B, G, R and an unused byte a pixel; the file is R, G, B.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> rgb(pixels * 3);
  const std::uint8_t* src = surface.pixels();
  for (std::size_t i = 0; i < pixels; ++i, src += 4) {
    rgb[i * 3 + 0] = src[2];
    rgb[i * 3 + 1] = src[1];
    rgb[i * 3 + 2] = src[0];
  }
  png->clear();
  if (!stbi_write_png_to_func(Append, png, width, height, 3, rgb.data(), width * 3)) {
    *why = "out of memory to encode it";
    return false;
  }
  return true;
}

bool WritePngBytes(const std::string& path, const std::string& png, std::string* error, Destination where) {
  std::string ignored;
  return WriteFileAtomically(path, png, error ? error : &ignored, where);
}

bool WritePng(const std::string& path, const Surface& surface, std::string* error, Destination where) {
  std::string png, why;
  if (!EncodePng(surface, &png, &why)) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  }
  return WritePngBytes(path, png, error, where);
}

}  // namespace sim
