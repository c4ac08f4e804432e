/*
 * Turns a BGRA picture into a complete PNG in memory. EncodeLivePng builds the filtered rows in
 * one buffer, deflates it in a single zlib call, and only then writes the signature and three
 * chunks through Chunk, which uses Put32 for lengths and checksums. A refused size or a zlib
 * failure returns before png is touched, so the caller's string keeps its old content.
 */
#include "sim/program/live_png.h"

#include <zlib.h>

#include <vector>

namespace sim {
namespace {

void Put32(std::uint32_t v, std::string* out) {
  // Most significant byte first, as PNG requires: 13 is written as 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift & 0xFF));
}

void Chunk(const char* type, const std::uint8_t* data, std::size_t size, std::string* out) {
  Put32(static_cast<std::uint32_t>(size), out);
  const std::size_t start = out->size();
  out->append(type, 4);
  out->append(reinterpret_cast<const char*>(data), size);
  // The length field lies before start and counts the data alone, while the CRC covers type and
  // data, hence size + 4. The pointer is taken after both appends because they may move the
  // string's buffer.
  const auto* bytes = reinterpret_cast<const Bytef*>(out->data() + start);
  Put32(static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(size + 4))), out);
}

}  // namespace

bool EncodeLivePng(const std::uint8_t* pixels, int width, int height, std::string* png) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  const std::size_t row = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = &raw[row * static_cast<std::size_t>(y)];
    const std::uint8_t* in = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    out[0] = 1;  // filter "sub": each byte less the one a pixel to its left
    // Starts at zero on each row, since a row's first pixel has no left neighbour. Differences
    // wrap modulo 256: 250 followed by 4 stores 10, and 250 + 10 wraps back to 4.
    std::uint8_t left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x) {
      const std::uint8_t rgb[3] = {in[4 * x + 2], in[4 * x + 1], in[4 * x]};
      for (int c = 0; c < 3; ++c) {
        out[1 + 3 * x + c] = static_cast<std::uint8_t>(rgb[c] - left[c]);
        left[c] = rgb[c];
      }
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> deflated(size);
  // size goes in as the buffer's capacity and comes back as the deflated length, so IDAT is
  // written with size, not deflated.size().
  if (compress2(deflated.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) return false;
  png->clear();
  png->append("\x89PNG\r\n\x1a\n", 8);
  const std::uint8_t header[13] = {static_cast<std::uint8_t>(width >> 24),
                                   static_cast<std::uint8_t>(width >> 16),
                                   static_cast<std::uint8_t>(width >> 8),
                                   static_cast<std::uint8_t>(width),
                                   static_cast<std::uint8_t>(height >> 24),
                                   static_cast<std::uint8_t>(height >> 16),
                                   static_cast<std::uint8_t>(height >> 8),
                                   static_cast<std::uint8_t>(height),
                                   8,
                                   2,
                                   0,
                                   0,
                                   0};  // 8-bit RGB, deflate, filtered per row, not interlaced
  Chunk("IHDR", header, sizeof header, png);
  Chunk("IDAT", deflated.data(), size, png);
  Chunk("IEND", nullptr, 0, png);
  return true;
}

}  // namespace sim
