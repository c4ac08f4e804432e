/*
 * Checks the DDS texture reader on files built in memory and on the shipped textures. Dds() makes
 * a valid file, Put() and With() overwrite single header fields, and ParseDds() must then return a
 * surface or null with a reason. The rejection table starts mostly from the same 2x1 image with
 * little changed, so the reason expected belongs to that change. LoadDds() is tested for what it
 * adds: reading from disk and putting the path before the reason.
 */
#include "sim/gdi/dds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/files/file_util.h"
#include "tests/fixtures/test_files.h"

namespace sim {
namespace {

// The header fields a test may change, at their offsets from the start of the file.
enum Field : size_t {
  kSize = 4,
  kFlags = 8,
  kHeight = 12,
  kWidth = 16,
  kPitch = 20,
  kMipMaps = 28,
  kFormatSize = 76,
  kFormatFlags = 80,
  kFourCc = 84,
  kBits = 88,
  kRedMask = 92,
  kGreenMask = 96,
  kBlueMask = 100,
  kAlphaMask = 104,
  kCaps = 108,
  kCaps2 = 112,
};

// Writes the value in place, low byte first as DDS stores it: 0x100F becomes 0F 10 00 00. The
// string must already reach offset + 4.
void Put(std::string* bytes, size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// An A8R8G8B8 DDS file as the mesh generator writes it; pixels are 0xAARRGGBB values, top row first.
std::string Dds(int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The 4-byte magic and the 124-byte header make 128 bytes, after which the pixels start. Fields
  // not set below stay zero, among them the mip count, the FourCC and kCaps2.
  std::string bytes = "DDS " + std::string(124, '\0');
  Put(&bytes, kSize, 124);
  Put(&bytes, kFlags, 0x100F);  // caps, height, width, pitch, pixel format
  Put(&bytes, kHeight, height);
  Put(&bytes, kWidth, width);
  Put(&bytes, kPitch, width * 4);
  Put(&bytes, kFormatSize, 32);
  Put(&bytes, kFormatFlags, 0x41);  // RGB with alpha
  Put(&bytes, kBits, 32);
  Put(&bytes, kRedMask, 0x00FF0000);
  Put(&bytes, kGreenMask, 0x0000FF00);
  Put(&bytes, kBlueMask, 0x000000FF);
  Put(&bytes, kAlphaMask, 0xFF000000);
  Put(&bytes, kCaps, 0x1000);
  for (std::uint32_t p : pixels) {
    std::string px(4, '\0');
    Put(&px, 0, p);
    bytes += px;
  }
  return bytes;
}

// The valid base for the damaged files: 128 bytes of header and 8 of pixels, 136 in all.
std::string Dds2x1() { return Dds(2, 1, {0xFF102030, 0x80405060}); }

TEST(ParseDds, ReadsPixelsAndAlphaTopRowFirst) {
  std::string why;
  // The colours' bytes all differ, so swapped channels, columns or rows show. Stored low byte
  // first, 0xFF102030 lies as 30 20 10 FF, and Pixel() gives it as 0x302010 without the alpha.
  std::unique_ptr<Surface> s = ParseDds(Dds(2, 2, {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0}), &why);
  ASSERT_NE(s, nullptr) << why;
  EXPECT_EQ(s->width(), 2);
  EXPECT_EQ(s->height(), 2);
  EXPECT_EQ(s->Pixel(0, 0), 0x302010u);  // as a GDI colour, 0x00BBGGRR
  EXPECT_EQ(s->Pixel(1, 0), 0x605040u);
  EXPECT_EQ(s->Pixel(0, 1), 0x908070u);
  EXPECT_EQ(s->Pixel(1, 1), 0xC0B0A0u);
  const std::uint8_t* p = s->pixels();
  EXPECT_EQ(p[0], 0x30);  // B, G, R, A in memory
  EXPECT_EQ(p[2], 0x10);
  EXPECT_EQ(p[3], 0xFF);
  EXPECT_EQ(p[7], 0x80);
  // Byte 11 is the alpha of the third pixel, the first of the second row; a fully transparent
  // pixel still keeps its colour, as Pixel(0, 1) shows.
  EXPECT_EQ(p[11], 0x00);
}

TEST(ParseDds, TakesTheLargestSideAndAFileWithoutPitchOrWithOneMipLevel) {
  std::string why;
  std::unique_ptr<Surface> wide = ParseDds(Dds(4096, 1, std::vector<std::uint32_t>(4096, 0xFF7F7F7F)), &why);
  ASSERT_NE(wide, nullptr) << why;
  EXPECT_EQ(wide->Pixel(4095, 0), 0x7F7F7Fu);

  std::string no_pitch = Dds2x1();
  // This is 0x100F without the pitch bit 0x8, so the zero pitch field below must not count as a
  // wrong pitch.
  Put(&no_pitch, kFlags, 0x1007);
  Put(&no_pitch, kPitch, 0);
  EXPECT_NE(ParseDds(no_pitch, &why), nullptr) << why;

  std::string one_level = Dds2x1();
  // The added bit 0x20000 says that the mip count is valid; a count of 1 is just the image itself,
  // while the table below has 2 refused.
  Put(&one_level, kFlags, 0x2100F);
  Put(&one_level, kMipMaps, 1);
  EXPECT_NE(ParseDds(one_level, &why), nullptr) << why;
}

struct BadDds {
  const char* what;
  std::string bytes;
  const char* reason_part;
};

void PrintTo(const BadDds& bad, std::ostream* os) { *os << bad.what; }

// Takes the bytes by value and returns the changed copy, so calls nest to change two fields.
std::string With(std::string bytes, size_t offset, std::uint32_t value) {
  Put(&bytes, offset, value);
  return bytes;
}

class ParseDdsRejects : public ::testing::TestWithParam<BadDds> {};

TEST_P(ParseDdsRejects, WithAReason) {
  std::string why;
  EXPECT_EQ(ParseDds(GetParam().bytes, &why), nullptr);
  EXPECT_NE(why.find(GetParam().reason_part), std::string::npos) << why;
  // The reason is optional: a null pointer for it must give the same refusal.
  EXPECT_EQ(ParseDds(GetParam().bytes, nullptr), nullptr);
}

// Sizes and flags are chosen to sit close to valid ones: 128 + 7 bytes is one short of the two
// pixels, a pitch of 12 stands where 2 * 4 = 8 is right, and 0x81007 carries the linear-size bit
// in place of the pitch bit. A height of 0xFFFFFFFF would be -1 as a signed int, yet must be
// refused as too large.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDdsRejects,
    ::testing::Values(
        BadDds{"empty", "", "magic"}, BadDds{"other magic", "DDS_" + Dds2x1().substr(4), "magic"},
        BadDds{"a PPM", "P6 1 1 255\n\x01\x02\x03", "magic"},
        BadDds{"header cut short", Dds2x1().substr(0, 100), "truncated"},
        BadDds{"header of another size", With(Dds2x1(), kSize, 120), "124"},
        BadDds{"no pixel format flag", With(Dds2x1(), kFlags, 0x000F), "pixel format"},
        BadDds{"compressed DXT1", With(With(Dds2x1(), kFormatFlags, 0x4), kFourCc, 0x31545844), "A8R8G8B8"},
        BadDds{"no alpha (X8R8G8B8)", With(Dds2x1(), kFormatFlags, 0x40), "A8R8G8B8"},
        BadDds{"24 bits", With(Dds2x1(), kBits, 24), "A8R8G8B8"},
        BadDds{"red and blue swapped", With(With(Dds2x1(), kRedMask, 0xFF), kBlueMask, 0xFF0000), "masks"},
        BadDds{"no alpha mask", With(Dds2x1(), kAlphaMask, 0), "masks"},
        BadDds{"pixel format of another size", With(Dds2x1(), kFormatSize, 24), "pixel format size"},
        BadDds{"mipmaps", With(With(Dds2x1(), kFlags, 0x2100F), kMipMaps, 2), "mipmaps"},
        BadDds{"cube map", With(Dds2x1(), kCaps2, 0xFE00), "cube map"},
        BadDds{"volume", With(Dds2x1(), kFlags, 0x80100F), "volume"},
        BadDds{"zero width", With(Dds2x1(), kWidth, 0), "empty"},
        BadDds{"zero height", With(Dds2x1(), kHeight, 0), "empty"},
        BadDds{"too wide", With(Dds2x1(), kWidth, 4097), "4096"},
        BadDds{"absurd height", With(Dds2x1(), kHeight, 0xFFFFFFFF), "4096"},
        BadDds{"pitch not four bytes a pixel", With(Dds2x1(), kPitch, 12), "pitch"},
        BadDds{"linear size of a compressed file", With(Dds2x1(), kFlags, 0x81007), "pitch"},
        BadDds{"pixels cut short", Dds2x1().substr(0, 128 + 7), "truncated"},
        BadDds{"no pixels", Dds2x1().substr(0, 128), "truncated"},
        BadDds{"more than its pixels", Dds2x1() + "junk", "after the pixels"}),
    [](const ::testing::TestParamInfo<BadDds>& info) {
      std::string name;
      // GoogleTest allows only letters, digits and underscores in these names, so "24 bits"
      // becomes "24_bits"; two descriptions must not turn into the same name. The cast keeps a
      // negative char out of isalnum, where it would be undefined.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(LoadDds, ErrorsNameTheFile) {
  std::string error;
  EXPECT_EQ(LoadDds("/nonexistent/dir/x.dds", &error), nullptr);
  // rfind from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(error.rfind("/nonexistent/dir/x.dds: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("/nonexistent/dir/x.dds: ").size()) << "and the system's reason";
  EXPECT_EQ(LoadDds("/nonexistent/dir/x.dds", nullptr), nullptr);

  const std::string path = vxtest::ScratchDirForCurrentTest() + "/cut.dds";
  // 130 bytes hold the whole header and 2 of the 8 pixel bytes, so the file opens and the parser's
  // own reason must follow the path.
  vxtest::WriteText(path, Dds2x1().substr(0, 130));
  EXPECT_EQ(LoadDds(path, &error), nullptr);
  EXPECT_EQ(error, path + ": pixel data truncated");
}

// The textures the add-on ships, as the build puts them beside the program.
TEST(LoadDds, ReadsTheShippedTextures) {
  struct Shipped {
    const char* file;
    int width, height;
    std::uint32_t top_left;  // 0x00BBGGRR where the art is plain there (a grid line, the glass, the stripe), else 0
  };
  const Shipped shipped[] = {{"hull", 64, 64, 0x706B69}, {"window", 32, 32, 0x825A46}, {"dock", 64, 64, 0},
                             {"pipe", 64, 16, 0x14283C}, {"panel", 256, 64, 0},        {"labels", 256, 128, 0}};
  for (const Shipped& t : shipped) {
    std::string error;
    std::unique_ptr<Surface> s = LoadDds(ProgramDirectory() + "/Textures/tormuk/" + t.file + ".dds", &error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->width(), t.width) << t.file;
    EXPECT_EQ(s->height(), t.height) << t.file;
    if (t.top_left) {
      EXPECT_EQ(s->Pixel(0, 0), t.top_left) << t.file;
    }
    // Byte 3 of each pixel is its alpha. ASSERT stops at the first pixel that is not opaque
    // instead of reporting thousands.
    for (int i = 0; i < t.width * t.height; ++i) ASSERT_EQ(s->pixels()[i * 4 + 3], 255) << t.file << " opaque";
  }
}

}  // namespace
}  // namespace sim
