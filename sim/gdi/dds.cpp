/*
 * Decodes one narrow kind of DDS file into a surface. The loader reads the file under a size limit
 * and hands the bytes to the parser, which checks the header field by field and copies the pixels
 * in one block only when all checks pass. The checks depend on their order: the length comes
 * before any header read, and the bounds on the sides come before the arithmetic that uses them.
 */
#include "sim/gdi/dds.h"

#include <cstdint>
#include <cstring>

#include "sim/io/input_file.h"

namespace sim {

namespace detail {

constexpr int kMaxDdsSide = 4096;
constexpr size_t kDdsHeaderBytes = 4 + 124;  // "DDS " and the header that follows it

// Header flags and pixel-format flags (the names DirectDraw gives them).
constexpr std::uint32_t kDdsdPixelFormat = 0x1000;
constexpr std::uint32_t kDdsdPitch = 0x8;
constexpr std::uint32_t kDdsdMipMapCount = 0x20000;
constexpr std::uint32_t kDdsdLinearSize = 0x80000;
constexpr std::uint32_t kDdsdDepth = 0x800000;
constexpr std::uint32_t kDdpfAlphaPixels = 0x1;
constexpr std::uint32_t kDdpfFourCc = 0x4;
constexpr std::uint32_t kDdpfRgb = 0x40;

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the alignment
// of offset matters: bytes 00 10 00 00 give 0x1000. The caller must make sure that offset + 4 lies
// within bytes. The casts come before the shifts because a top byte of 0x80 or more would not fit
// a signed int when shifted by 24.
std::uint32_t ReadU32(const std::string& bytes, size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace detail

std::unique_ptr<Surface> ParseDds(const std::string& bytes, std::string* why) {
  using namespace detail;
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return std::unique_ptr<Surface>();
  };
  if (bytes.size() < 4 || bytes.compare(0, 4, "DDS ") != 0) return fail("not a DDS file (no \"DDS \" magic)");
  // From here on the 128 header bytes are present, which covers every fixed offset read below; the
  // last one, 112, ends at byte 116.
  if (bytes.size() < kDdsHeaderBytes) return fail("DDS header truncated");
  // Offsets below count from the start of the file, so the header's fields sit 4 bytes in.
  if (ReadU32(bytes, 4) != 124) return fail("DDS header size is not 124");
  const std::uint32_t flags = ReadU32(bytes, 8);
  const std::uint32_t height = ReadU32(bytes, 12);
  const std::uint32_t width = ReadU32(bytes, 16);
  const std::uint32_t pitch = ReadU32(bytes, 20);
  const std::uint32_t mipmaps = ReadU32(bytes, 28);
  if (!(flags & kDdsdPixelFormat)) return fail("DDS header has no pixel format");
  if ((flags & kDdsdDepth) || ReadU32(bytes, 112) != 0) return fail("not a plain 2D texture (cube map or volume)");
  // A count of 0 or 1 passes even with the flag set, since both mean a single level.
  if ((flags & kDdsdMipMapCount) && mipmaps > 1) return fail("mipmaps are not supported");
  if (width == 0 || height == 0) return fail("empty image");
  if (width > kMaxDdsSide || height > kMaxDdsSide) return fail("image larger than 4096x4096");
  // The pitch counts only when its flag is set. The width is at most 4096 by now, so width * 4
  // cannot wrap.
  if ((flags & kDdsdLinearSize) || ((flags & kDdsdPitch) && pitch != width * 4)) {
    return fail("row pitch is not 4 bytes a pixel");
  }

  if (ReadU32(bytes, 76) != 32) return fail("pixel format size is not 32");
  const std::uint32_t format_flags = ReadU32(bytes, 80);
  if ((format_flags & kDdpfFourCc) || !(format_flags & kDdpfRgb) || !(format_flags & kDdpfAlphaPixels)) {
    return fail("not uncompressed RGB with alpha (only A8R8G8B8 is read)");
  }
  if (ReadU32(bytes, 88) != 32 || ReadU32(bytes, 92) != 0x00FF0000u || ReadU32(bytes, 96) != 0x0000FF00u ||
      ReadU32(bytes, 100) != 0x000000FFu || ReadU32(bytes, 104) != 0xFF000000u) {
    return fail("not 32 bits with A8R8G8B8 masks");
  }

  const size_t pixel_bytes = static_cast<size_t>(width) * height * 4;
  // The header check above keeps this subtraction from wrapping. Together the two tests demand an
  // exact length: a 2x2 image has 16 pixel bytes, so its file has 144.
  if (bytes.size() - kDdsHeaderBytes < pixel_bytes) return fail("pixel data truncated");
  if (bytes.size() - kDdsHeaderBytes > pixel_bytes) return fail("data after the pixels");

  // A8R8G8B8 little-endian is B, G, R, A in memory: the surface's own layout.
  std::unique_ptr<Surface> surface(new Surface(static_cast<int>(width), static_cast<int>(height)));
  // One copy for the whole image, which relies on the surface's rows following each other without
  // gaps.
  std::memcpy(surface->pixels(), bytes.data() + kDdsHeaderBytes, pixel_bytes);
  return surface;
}

std::unique_ptr<Surface> LoadDds(const std::string& path, std::string* error) {
  // Room for the largest texture accepted and its header.
  const std::size_t limit = static_cast<std::size_t>(detail::kMaxDdsSide) * detail::kMaxDdsSide * 4 +
                            detail::kDdsHeaderBytes;
  std::string bytes, why;
  // The reader's message is passed on as it comes, while the parser's reasons name no file and get
  // the path put in front.
  if (!ReadInputFile(path, &bytes, &why, limit)) {
    if (error) *error = why;
    return nullptr;
  }
  std::unique_ptr<Surface> surface = ParseDds(bytes, &why);
  if (!surface && error) *error = path + ": " + why;
  return surface;
}

}  // namespace sim
