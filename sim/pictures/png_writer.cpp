#include "sim/pictures/png_writer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "sim/files/file_write.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The surface's B, G, R, unused byte a pixel as the file's R, G, B: the encoder's row input.
void RgbRow(const std::uint8_t* src, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, src += 4, out += 3) {
    out[0] = src[2];
    out[1] = src[1];
    out[2] = src[0];
  }
}

inline std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// One row through one filter; prev is the row above (zeros for the first), n its bytes.
void FilterRow(int filter, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::uint8_t* out) {
  constexpr std::size_t kBpp = 3;
  switch (filter) {
    case 0: std::memcpy(out, cur, n); break;
    case 1:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - (i >= kBpp ? cur[i - kBpp] : 0));
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(cur[i] - (((i >= kBpp ? cur[i - kBpp] : 0) + prev[i]) >> 1));
      }
      break;
    default:
      for (std::size_t i = 0; i < n; ++i) {
        const int a = i >= kBpp ? cur[i - kBpp] : 0, c = i >= kBpp ? prev[i - kBpp] : 0;
        out[i] = static_cast<std::uint8_t>(cur[i] - Paeth(a, prev[i], c));
      }
      break;
  }
}

unsigned long AbsSum(const std::uint8_t* row, std::size_t n) {
  unsigned long sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(row[i]))));
  return sum;
}

void PutU32(std::string* out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out->append(b, 4);
}

void Chunk(std::string* out, const char type[4], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out->size();
  out->append(type, 4);
  if (size) out->append(reinterpret_cast<const char*>(data), size);
  const auto* typed = reinterpret_cast<const Bytef*>(out->data() + start);
  PutU32(out, static_cast<std::uint32_t>(crc32(0L, typed, static_cast<uInt>(size + 4))));
}

}  // namespace

std::string FilterPngRows(const Surface& surface, PngFilter filter) {
  return FilterPngRows(surface.pixels(), surface.width(), surface.height(), filter);
}

std::string FilterPngRows(const std::uint8_t* bgra, int width, int height, PngFilter filter) {
  const std::size_t n = static_cast<std::size_t>(width) * 3;
  std::string out((n + 1) * static_cast<std::size_t>(height), '\0');
  Bytes rows[2] = {Bytes(n, 0), Bytes(n, 0)};  // the row above and this one
  Bytes trial(filter == PngFilter::kMinSum ? n : 0);
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  for (int y = 0; y < height; ++y, dst += n + 1) {
    std::uint8_t* cur = rows[y & 1].data();
    const std::uint8_t* prev = rows[(y + 1) & 1].data();
    RgbRow(bgra + static_cast<std::size_t>(y) * width * 4, width, cur);
    int chosen = static_cast<int>(filter);
    if (filter == PngFilter::kMinSum) {
      unsigned long best = ULONG_MAX;
      for (int f = 0; f < 5; ++f) {
        FilterRow(f, cur, prev, n, trial.data());
        const unsigned long sum = AbsSum(trial.data(), n);
        if (sum < best) {
          best = sum;
          chosen = f;
        }
      }
    }
    dst[0] = static_cast<std::uint8_t>(chosen);
    FilterRow(chosen, cur, prev, n, dst + 1);
  }
  return out;
}

bool EncodePng(const Surface& surface, const PngSettings& settings, std::string* png, std::string* why) {
  return EncodePng(surface.pixels(), surface.width(), surface.height(), settings, png, why);
}

bool EncodePng(const std::uint8_t* bgra, int width, int height, const PngSettings& settings, std::string* png,
               std::string* why) {
  if (width <= 0 || height <= 0 || !bgra) {
    *why = "empty surface";
    return false;
  }
  // zlib and the chunk length count the filtered image's bytes in 32 bits.
  if ((static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height) > INT_MAX / 2) {
    *why = "too large to encode";
    return false;
  }
  const std::string rows = FilterPngRows(bgra, width, height, settings.filter);
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packed_size);
  if (compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), settings.level) != Z_OK) {
    *why = "cannot encode (out of memory)";
    return false;
  }

  png->clear();
  png->reserve(packed_size + 64);
  png->append("\x89PNG\r\n\x1a\n", 8);
  // 8 bits a sample, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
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
                                   0};
  Chunk(png, "IHDR", header, sizeof header);
  Chunk(png, "IDAT", packed.data(), packed_size);
  Chunk(png, "IEND", nullptr, 0);
  return true;
}

bool EncodePng(const Surface& surface, std::string* png, std::string* why) {
  return EncodePng(surface, kPngSettings, png, why);
}

bool WritePngBytes(const std::string& path, const std::string& png, std::string* error, Destination where,
                   FolderSync folder) {
  std::string ignored;
  return WriteFileAtomically(path, png, error ? error : &ignored, where, folder);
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
