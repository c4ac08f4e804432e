#include "sim/pictures/png_writer.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace sim {

namespace detail {

namespace {

constexpr size_t kMaxStoredBlock = 65535;   // the LEN field of a stored deflate block is 16 bits
constexpr size_t kMaxIdatBytes = 1 << 20;   // keeps every chunk far below the 2^31 - 1 limit

std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBe32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  out->push_back(static_cast<std::uint8_t>(v >> 24));
  out->push_back(static_cast<std::uint8_t>(v >> 16));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
  out->push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>* out, const char type[4], const std::uint8_t* data, size_t size) {
  PutBe32(out, static_cast<std::uint32_t>(size));
  const size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data, data + size);
  PutBe32(out, Crc32(out->data() + start, size + 4));
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t previous) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  std::uint32_t c = previous ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::uint8_t* data, size_t size, std::uint32_t previous) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = previous & 0xFFFF, b = previous >> 16;
  while (size > 0) {
    // 5552 bytes is the most that cannot overflow b before the modulo (as zlib's NMAX).
    const size_t n = size < 5552 ? size : 5552;
    for (size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
    data += n;
    size -= n;
  }
  return b << 16 | a;
}

}  // namespace detail

bool WritePng(const std::string& path, const Surface& surface, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  const int width = surface.width(), height = surface.height();
  if (width <= 0 || height <= 0 || !surface.pixels()) return fail("empty surface");

  // Scanlines with filter type 0 (none), RGBA.
  const size_t row_bytes = static_cast<size_t>(width) * 4 + 1;
  std::vector<std::uint8_t> raw(row_bytes * height);
  const std::uint8_t* src = surface.pixels();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.data() + row_bytes * y;
    row[0] = 0;
    for (int x = 0; x < width; ++x, src += 4) {
      row[1 + x * 4 + 0] = src[2];
      row[1 + x * 4 + 1] = src[1];
      row[1 + x * 4 + 2] = src[0];
      row[1 + x * 4 + 3] = 255;
    }
  }

  std::vector<std::uint8_t> zlib;
  zlib.reserve(raw.size() + raw.size() / detail::kMaxStoredBlock * 5 + 16);
  zlib.push_back(0x78);  // deflate, 32 KiB window
  zlib.push_back(0x01);  // no dictionary, fastest level; 0x7801 is a multiple of 31
  size_t offset = 0;
  do {
    const size_t n = std::min(detail::kMaxStoredBlock, raw.size() - offset);
    const bool last = offset + n == raw.size();
    zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    zlib.push_back(static_cast<std::uint8_t>(n));
    zlib.push_back(static_cast<std::uint8_t>(n >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~n));
    zlib.push_back(static_cast<std::uint8_t>(~n >> 8));
    zlib.insert(zlib.end(), raw.begin() + offset, raw.begin() + offset + n);
    offset += n;
  } while (offset < raw.size());
  detail::PutBe32(&zlib, detail::Adler32(raw.data(), raw.size()));

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  detail::PutBe32(&header, static_cast<std::uint32_t>(width));
  detail::PutBe32(&header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  detail::PutChunk(&png, "IHDR", header.data(), header.size());
  for (size_t at = 0; at < zlib.size(); at += detail::kMaxIdatBytes) {
    detail::PutChunk(&png, "IDAT", zlib.data() + at, std::min(detail::kMaxIdatBytes, zlib.size() - at));
  }
  detail::PutChunk(&png, "IEND", nullptr, 0);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("cannot create");
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) return fail("cannot write");
  return true;
}

}  // namespace sim
