/*
 * Checks the PNG writer and its two checksums against outside references: known values, zlib's
 * results, and libpng as the decoder. A surface holds its pixels as B, G, R, alpha and Decode
 * returns R, G, B, alpha, so the round trip compares them with the channels crossed. The fixture
 * names a file in the current test's scratch directory, which is written first and then read back,
 * by libpng or as raw bytes. Refused input must give both a false return and a message.
 */
#include "sim/pictures/png_writer.h"

#include <gtest/gtest.h>

#include "tests/fixtures/test_files.h"
#include <png.h>
#include <zlib.h>


#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace sim {
namespace {

TEST(Checksums, KnownValues) {
  const std::string digits = "123456789";
  const auto* d = reinterpret_cast<const std::uint8_t*>(digits.data());
  EXPECT_EQ(detail::Crc32(d, digits.size()), 0xCBF43926u);
  // Empty input gives back the starting value, which is 0 for CRC-32 and 1 for Adler-32.
  EXPECT_EQ(detail::Crc32(d, 0), 0u);
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(detail::Adler32(reinterpret_cast<const std::uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
  EXPECT_EQ(detail::Adler32(d, 0), 1u);
}

TEST(Checksums, MatchZlibOnLongInputAndWhenContinued) {
  // Long runs of 0xFF push Adler-32's sums toward 32-bit overflow.
  std::vector<std::uint8_t> data(200000, 0xFF);
  // Every third byte gets a varying value (index 3 holds 393 mod 256 = 137), because bytes taken
  // in the wrong order would not show in a uniform run.
  for (size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<std::uint8_t>(i * 131);
  const uLong zcrc = crc32(0, data.data(), static_cast<uInt>(data.size()));
  const uLong zadler = adler32(1, data.data(), static_cast<uInt>(data.size()));
  EXPECT_EQ(detail::Crc32(data.data(), data.size()), zcrc);
  EXPECT_EQ(detail::Adler32(data.data(), data.size()), zadler);
  // The checksum of the first 77777 bytes is passed in as the start for the other 122223, and must
  // end where a single pass over all 200000 does.
  const size_t cut = 77777;
  EXPECT_EQ(detail::Crc32(data.data() + cut, data.size() - cut, detail::Crc32(data.data(), cut)), zcrc);
  EXPECT_EQ(detail::Adler32(data.data() + cut, data.size() - cut, detail::Adler32(data.data(), cut)), zadler);
}

TEST(Checksums, AdlerSumsDoNotOverflowOnAllOnes) {
  // All 0xFF bytes grow Adler-32's second sum fastest; reducing too rarely wraps it past 32 bits.
  const std::vector<std::uint8_t> ones(100000, 0xFF);
  EXPECT_EQ(detail::Adler32(ones.data(), ones.size()), adler32(1, ones.data(), static_cast<uInt>(ones.size())));
  // The sums are kept modulo 65521. From this start, 5552 bytes of 0xFF bring the second sum to
  // 4294690200, and one more takes it past 4294967295, so this finds a reduction interval that is
  // too long even when a start of 1 does not.
  const std::uint32_t high = 0xFFF0FFF0u;  // both sums at 65520, the largest they hold
  EXPECT_EQ(detail::Adler32(ones.data(), ones.size(), high),
            adler32(high, ones.data(), static_cast<uInt>(ones.size())));
}

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = vxtest::ScratchDirForCurrentTest() + "/test.png";
  }
  std::string path_;
};

// Decodes with libpng, strict about checksums, into RGBA.
bool Decode(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* why) {
  png_image image;
  // libpng's simplified API needs its opaque pointer null before the first call, which the zeroing
  // sees to.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = image.message;
    return false;
  }
  // Has to be set before the buffer is sized, since PNG_IMAGE_SIZE takes the bytes per pixel from
  // the format: a 3x2 image needs 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    *why = image.message;
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  // A read can finish with only a warning; that counts as a failure here too, so a file libpng
  // merely tolerates does not pass.
  if (image.warning_or_error) *why = image.message;
  return image.warning_or_error == 0;
}

class PngRoundTrip : public PngFile, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixelsOpaque) {
  const int w = GetParam().first, h = GetParam().second;
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = s.pixels() + (static_cast<size_t>(y) * w + x) * 4;
      // The patterns differ by channel, so red and blue swapped show even at 1x1: its one pixel is
      // B 0, G 0, R 1, alpha 0 and must come back as 1, 0, 0, 255.
      p[0] = static_cast<std::uint8_t>(x * 7 + y);  // B
      p[1] = static_cast<std::uint8_t>(x ^ y);       // G
      p[2] = static_cast<std::uint8_t>(y * 3 + 1);  // R
      p[3] = static_cast<std::uint8_t>(x);           // alpha, to be ignored
    }
  }
  std::string error;
  ASSERT_TRUE(WritePng(path_, s, &error)) << error;
  int dw = 0, dh = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(Decode(path_, &dw, &dh, &rgba, &error)) << error;
  // The size is asserted before the pixels because the loop below indexes rgba by w and h, and
  // would run past the end of a smaller image.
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

// 1x1; a row wider than a stored block; a 65535-byte stream that fills one block exactly
// (3 rows of 21844 pixels plus their filter bytes); several blocks; zlib stream over one IDAT chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(3, 2), std::make_pair(17000, 1),
                                           std::make_pair(21844, 3), std::make_pair(300, 100),
                                           std::make_pair(700, 500)));

TEST_F(PngFile, StartsWithSignatureAndHeader) {
  Surface s(5, 3);
  std::string error;
  ASSERT_TRUE(WritePng(path_, s, &error)) << error;
  std::ifstream in(path_, std::ios::binary);
  // 8 bytes of signature, then the IHDR chunk: 4 of length, 4 of type, 13 of data and 4 of CRC.
  // The expected bytes stop after the data, at 29.
  std::vector<unsigned char> head(33);
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), head.size()));
  // Width 5 and height 3 are big-endian; then come 8 bits a channel, colour type 6 (RGBA), and
  // zeros for compression, filter and no interlacing.
  const unsigned char expected[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0,    0,   0,   5,   0,    0,    0,    3,    8, 6, 0, 0,  0};
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(head[i], expected[i]) << i;
}

TEST_F(PngFile, EmptySurfaceIsRefused) {
  // PNG allows no zero width or height, so no valid file could hold this surface.
  Surface s(0, 0);
  std::string error;
  EXPECT_FALSE(WritePng(path_, s, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST(WritePng, UnwritablePathIsAnError) {
  Surface s(1, 1);
  std::string error;
  // The parent directory does not exist, so the file cannot be created, and the message has to
  // name the path.
  EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", s, &error));
  EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace sim
