// PNG files as other programs read them: decoded by libpng (natively, strict about checksums) or by
// stb_image (under Wine), never by the writer's own code.
#include "sim/pictures/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/test_files.h"

#if defined(_WIN32)
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#else
#include <png.h>
#endif

namespace sim {
namespace {

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override { path_ = vxtest::ScratchDirForCurrentTest() + "/test.png"; }
  std::string path_;
};

// Decodes into RGBA (an opaque alpha added for RGB files).
bool Decode(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* why) {
#if defined(_WIN32)
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), width, height, &channels, 4);
  if (!pixels) {
    *why = stbi_failure_reason();
    return false;
  }
  rgba->assign(pixels, pixels + static_cast<std::size_t>(*width) * *height * 4);
  stbi_image_free(pixels);
  return true;
#else
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    *why = image.message;
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  if (image.warning_or_error) *why = image.message;
  return image.warning_or_error == 0;
#endif
}

void ExpectPixels(const std::string& path, const Surface& s);

class PngRoundTrip : public PngFile, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixelsOpaque) {
  const int w = GetParam().first, h = GetParam().second;
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = s.pixels() + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 7 + y);  // B
      p[1] = static_cast<std::uint8_t>(x ^ y);      // G
      p[2] = static_cast<std::uint8_t>(y * 3 + 1);  // R
      p[3] = static_cast<std::uint8_t>(x);          // alpha, to be ignored
    }
  }
  std::string error;
  ASSERT_TRUE(WritePng(path_, s, &error)) << error;
  // Every row filter the encoder offers, and the fastest and best zlib levels, read back the same.
  for (int filter = 0; filter <= static_cast<int>(PngFilter::kMinSum); ++filter) {
    for (int level : {1, 9}) {
      std::string png;
      ASSERT_TRUE(EncodePng(s, PngSettings{static_cast<PngFilter>(filter), level}, &png, &error)) << error;
      const std::string path = path_ + "." + std::to_string(filter) + "-" + std::to_string(level) + ".png";
      vxtest::WriteText(path, png);
      ExpectPixels(path, s);
    }
  }
  // Encoded in pieces of rows, one of them empty, and joined: the same pixels.
  for (PngFilter filter : {PngFilter::kNone, PngFilter::kSub}) {
    const int cuts[] = {0, h / 3, h / 3, h};
    PngPiece pieces[3];
    const PngPiece* in_order[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(pieces[i].Encode(s.pixels() + static_cast<std::size_t>(cuts[i]) * w * 4, w, cuts[i + 1] - cuts[i],
                                   filter, 1, &error))
          << error;
      in_order[i] = &pieces[i];
    }
    std::string png;
    ASSERT_TRUE(JoinPngPieces(w, h, in_order, 3, &png, &error)) << error;
    const std::string path = path_ + ".pieces-" + std::to_string(static_cast<int>(filter)) + ".png";
    vxtest::WriteText(path, png);
    ExpectPixels(path, s);
    // Pieces that are not the picture's rows are refused.
    EXPECT_FALSE(JoinPngPieces(w, h + 1, in_order, 3, &png, &error));
  }
  PngPiece up;
  EXPECT_FALSE(up.Encode(s.pixels(), w, h, PngFilter::kUp, 1, &error)) << "a row filter reading the row above";
  ExpectPixels(path_, s);
}

void ExpectPixels(const std::string& path, const Surface& s) {
  SCOPED_TRACE(path);
  const int w = s.width(), h = s.height();
  std::string error;
  int dw = 0, dh = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(Decode(path, &dw, &dh, &rgba, &error)) << error;
  ASSERT_EQ(dw, w);
  ASSERT_EQ(dh, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* src = s.pixels() + (static_cast<size_t>(y) * w + x) * 4;
      const std::uint8_t* got = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      ASSERT_EQ(got[0], src[2]) << x << "," << y;
      ASSERT_EQ(got[1], src[1]) << x << "," << y;
      ASSERT_EQ(got[2], src[0]) << x << "," << y;
      ASSERT_EQ(got[3], 255) << x << "," << y;
    }
  }
}

// 1x1 and other small odd sizes, very wide rows, and pictures the size of the cockpit's.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(3, 2), std::make_pair(17000, 1),
                                           std::make_pair(21844, 3), std::make_pair(300, 100),
                                           std::make_pair(700, 500)));

TEST_F(PngFile, StartsWithSignatureAndHeader) {
  Surface s(5, 3);
  std::string error;
  ASSERT_TRUE(WritePng(path_, s, &error)) << error;
  std::ifstream in(path_, std::ios::binary);
  std::vector<unsigned char> head(33);
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), head.size()));
  // 8 bits a sample, colour type 2 (RGB: the surfaces are opaque), deflate, adaptive filters, no interlace.
  const unsigned char expected[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                    'R',  0,   0,   0,   5,    0,    0,    0,    3, 8, 2, 0,  0,   0};
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(head[i], expected[i]) << i;
}

TEST_F(PngFile, IsCompressed) {
  // A cockpit-sized picture of flat areas and a gradient: stored uncompressed it would be 1.44 MB.
  Surface s(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      std::uint8_t* p = s.pixels() + (static_cast<size_t>(y) * 800 + x) * 4;
      p[0] = static_cast<std::uint8_t>(x < 400 ? 40 : x / 4);
      p[1] = static_cast<std::uint8_t>(y < 300 ? 200 : 10);
      p[2] = 90;
    }
  }
  std::string error;
  ASSERT_TRUE(WritePng(path_, s, &error)) << error;
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  EXPECT_LT(static_cast<long>(in.tellg()), 800L * 600 * 3 / 50);
}

TEST_F(PngFile, EmptySurfaceIsRefused) {
  Surface s(0, 0);
  std::string error;
  EXPECT_FALSE(WritePng(path_, s, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST(WritePng, UnwritablePathIsAnErrorWithItsReason) {
  Surface s(1, 1);
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", s, &error));
  EXPECT_EQ(error, "cannot write /nonexistent/dir/x.png: No such file or directory");
}

}  // namespace
}  // namespace sim
