// Text drawn by the host's own GDI, checked on the pixels it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/gdi_native.h"
#include "sim/gdi/font_lookup.h"
#include "sim/gdi/glyph_cache.h"
#include "sim/gdi/native_dc.h"
#include "sim/gdi/surface.h"
#include "sim/gdi/text_renderer.h"

// Every operator new of the process (the host library's too) is counted and fenced: kGuard bytes of
// a pattern on both sides of each block, so a write just outside a surface's pixels shows even
// without a sanitizer.
namespace {
std::atomic<long> g_news{0};
constexpr std::size_t kHeader = 16;  // keeps the block size and the default new alignment
constexpr std::size_t kGuard = 64;
constexpr unsigned char kGuardByte = 0xA5;

// Through an integer: the compiler must not take the fence for an access outside the block.
unsigned char* BlockStart(const void* user) {
  return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(user) - kGuard - kHeader);
}

bool GuardsIntact(const void* user) {
  const unsigned char* raw = BlockStart(user);
  std::size_t size;
  std::memcpy(&size, raw, sizeof size);
  const unsigned char* front = raw + kHeader;
  const unsigned char* back = front + kGuard + size;
  for (std::size_t i = 0; i < kGuard; ++i) {
    if (front[i] != kGuardByte || back[i] != kGuardByte) return false;
  }
  return true;
}
}  // namespace

void* operator new(std::size_t size) {
  ++g_news;
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + kGuard + size + kGuard));
  if (!raw) throw std::bad_alloc();
  std::memcpy(raw, &size, sizeof size);
  std::memset(raw + kHeader, kGuardByte, kGuard);
  std::memset(raw + kHeader + kGuard + size, kGuardByte, kGuard);
  return raw + kHeader + kGuard;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  if (!GuardsIntact(p)) {
    std::fputs("heap block overrun detected at delete\n", stderr);
    std::abort();
  }
  std::free(BlockStart(p));
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using sim::Surface;

constexpr std::uint32_t kDark = 0x302018;  // 0x00BBGGRR
constexpr std::uint32_t kGreen = 0x00C400;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr UINT kTaRight = 2;
constexpr UINT kTaBottom = 8;
constexpr UINT kTaBaseline = 24;

void Put(Surface& s, int x, int y, std::uint32_t color, std::uint8_t alpha = 255) {
  std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x) * 4;
  p[0] = static_cast<std::uint8_t>(color >> 16);
  p[1] = static_cast<std::uint8_t>(color >> 8);
  p[2] = static_cast<std::uint8_t>(color);
  p[3] = alpha;
}

void FillSurface(Surface& s, std::uint32_t color) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) Put(s, x, y, color);
}

// A background where every pixel differs from its neighbours, so a misplaced write shows.
std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x * 37 + y * 11) & 0x7F) |
         static_cast<std::uint32_t>((x * 5 + y * 53) & 0x7F) << 8 |
         static_cast<std::uint32_t>((x * 19 + y * 7) & 0x7F) << 16;
}

// A font made with CreateFontA and deleted at the end of the scope.
class Font {
 public:
  Font(int height, int weight = FW_NORMAL, const char* face = "Arial")
      : font_(CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face)) {}
  ~Font() { DeleteObject(font_); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

struct Style {
  HFONT font = nullptr;
  UINT align = TA_LEFT;
  int mode = TRANSPARENT;
  COLORREF color = kGreen;
};

BOOL Draw(Surface& s, const Style& style, int x, int y, const std::string& text) {
  HDC dc = static_cast<HDC>(s.DeviceContext());
  SelectObject(dc, style.font);
  SetTextAlign(dc, style.align);
  SetBkMode(dc, style.mode);
  SetTextColor(dc, style.color);
  return TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

// The box of pixels that differ from a uniform background; empty when none do.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right, bottom inclusive
  long pixels = 0;
  bool empty() const { return pixels == 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Box InkBox(const Surface& s, std::uint32_t background) {
  Box box;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.Pixel(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.pixels;
    }
  }
  return box;
}

// The sum of one channel's rise over a uniform background: how much ink there is.
long Ink(const Surface& s, std::uint32_t background, int shift) {
  long sum = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      sum += std::abs(static_cast<int>((s.Pixel(x, y) >> shift) & 0xFF) -
                      static_cast<int>((background >> shift) & 0xFF));
  return sum;
}

bool SamePixels(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

// For looking at a result by eye: TEXT_TEST_DUMP=dir writes name.ppm there.
void Dump(const Surface& s, const char* name) {
  const char* dir = std::getenv("TEXT_TEST_DUMP");
  if (!dir) return;
  FILE* out = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
  if (!out) return;
  std::fprintf(out, "P6 %d %d 255\n", s.width(), s.height());
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t c = s.Pixel(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c >> 16)};
      std::fwrite(rgb, 1, 3, out);
    }
  }
  std::fclose(out);
}

TEST(GuardFixture, CatchesAWriteJustPastABlock) {
  std::vector<std::uint8_t> block(16);
  EXPECT_TRUE(GuardsIntact(block.data()));
  // Inside the fence, outside the block (reached through an integer, as BlockStart does).
  auto* past = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(block.data()) + block.size());
  const std::uint8_t kept = *past;
  *past = 0;
  EXPECT_FALSE(GuardsIntact(block.data()));
  *past = kept;
  EXPECT_TRUE(GuardsIntact(block.data()));
}

TEST(TextRenderer, ReadyLabelInksRightOfAndBelowItsOrigin) {
  Surface s(256, 64);
  FillSurface(s, kDark);
  Font font(-8);
  ASSERT_TRUE(Draw(s, {font.get()}, 29, 1, "PUMP: READY"));
  Dump(s, "ready");
  const Box box = InkBox(s, kDark);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, 29);
  EXPECT_LE(box.left, 31);
  EXPECT_GE(box.top, 1);
  EXPECT_LE(box.bottom, 1 + 10);
  EXPECT_GE(box.height(), 5);      // the caps of an 8 px em
  EXPECT_GT(box.width(), 11 * 3);  // eleven characters
  EXPECT_LT(box.width(), 11 * 8);
  // Blending green over the background raises green and lowers red and blue.
  long not_green = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t c = s.Pixel(x, y);
      if (c == kDark) continue;
      const bool greener = ((c >> 8) & 0xFF) > ((kDark >> 8) & 0xFF) && (c & 0xFF) <= (kDark & 0xFF) &&
                           ((c >> 16) & 0xFF) <= ((kDark >> 16) & 0xFF);
      not_green += !greener;
    }
  }
  EXPECT_EQ(not_green, 0);
}

// Horizontal alignment places the advance of the string left of, around or right of x.
TEST(TextRenderer, AlignsTheStringOnX) {
  struct Case {
    UINT align;
    const char* text;
    int x;
  };
  const Case cases[] = {{TA_LEFT, "1080.0", 52},   {TA_CENTER, "1080.0", 52}, {kTaRight, "1080.0", 52},
                        {TA_CENTER, "HOHOH", 100}, {kTaRight, "HOHOH", 200},  {TA_CENTER, "W", 7}};
  Font font(-12);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.align));
    Surface s(256, 32);
    FillSurface(s, kDark);
    ASSERT_TRUE(Draw(s, {font.get(), c.align}, c.x, 4, c.text));
    const Box box = InkBox(s, kDark);
    ASSERT_FALSE(box.empty());
    if (c.align == TA_LEFT) {
      EXPECT_NEAR(box.left, c.x, 2);
    } else if (c.align == kTaRight) {
      EXPECT_NEAR(box.right + 1, c.x, 2);
    } else {
      EXPECT_NEAR(c.x - box.left, box.right + 1 - c.x, 2);  // ink about as far left of x as right
    }
  }
}

// y is the top of the cell by default; baseline and bottom alignment move the cell up.
TEST(TextRenderer, AlignsTheCellOnY) {
  Font font(-20);
  const sim::SizedFont* metrics = sim::FontForHandle(font.get());
  ASSERT_NE(metrics, nullptr);
  struct Case {
    UINT align;
    int baseline;  // the row under the bottom of "H" when drawn at y = 40
  };
  const Case cases[] = {{TA_LEFT, 40 + metrics->ascent()}, {kTaBaseline, 40}, {kTaBottom, 40 - metrics->descent()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    Surface s(64, 80);
    FillSurface(s, kDark);
    Draw(s, {font.get(), c.align}, 10, 40, "H");
    const Box box = InkBox(s, kDark);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.bottom + 1, c.baseline);
  }
}

// Negative heights are the em size: a capital is about 0.69 em in Liberation Sans.
TEST(TextRenderer, NegativeHeightIsTheEmSize) {
  for (int em : {8, 12, 20, 40}) {
    SCOPED_TRACE(em);
    Font font(-em);
    const sim::SizedFont* metrics = sim::FontForHandle(font.get());
    ASSERT_NE(metrics, nullptr);
    EXPECT_EQ(metrics->pixel_size(), em);
    Surface s(128, 64);
    FillSurface(s, kDark);
    Draw(s, {font.get()}, 2, 2, "H");
    const Box box = InkBox(s, kDark);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.height(), em * 0.6 - 1);
    EXPECT_LE(box.height(), em * 0.8 + 1);
  }
}

// Positive heights are the whole cell, ascent plus descent, so the em is smaller than the height.
TEST(TextRenderer, PositiveHeightIsTheCellHeight) {
  for (int cell : {10, 16, 30, 60}) {
    SCOPED_TRACE(cell);
    Font font(cell), em(-cell);
    const sim::SizedFont* metrics = sim::FontForHandle(font.get());
    ASSERT_NE(metrics, nullptr);
    EXPECT_NEAR(metrics->ascent() + metrics->descent(), cell, 1);
    EXPECT_NEAR(metrics->pixel_size(), cell * 2048.0 / (1854 + 434), 1);  // Liberation Sans's win metrics
    EXPECT_LT(metrics->pixel_size(), sim::FontForHandle(em.get())->pixel_size());
    Surface s(128, 80);
    FillSurface(s, kDark);
    Draw(s, {font.get()}, 2, 10, "Hgjq|");
    const Box box = InkBox(s, kDark);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 10 + cell);
    EXPECT_GT(box.height(), cell * 3 / 4);
  }
}

// Transparent text changes only the pixels its glyphs cover, blending by their coverage.
TEST(TextRenderer, TransparentBlendsOnlyGlyphPixels) {
  const std::string text = "Fuel 98.6% \xE9";
  Font font(-14);
  Surface coverage(160, 32);
  FillSurface(coverage, 0);
  Draw(coverage, {font.get(), TA_LEFT, TRANSPARENT, kWhite}, 5, 6, text);

  const COLORREF color = RGB(0xF0, 0x40, 0x90);
  Surface s(160, 32);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) Put(s, x, y, Pattern(x, y), 0x5A);
  Draw(s, {font.get(), TA_LEFT, TRANSPARENT, color}, 5, 6, text);
  Dump(s, "transparent");

  long covered = 0, full = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const unsigned a = coverage.Pixel(x, y) & 0xFF;
      const std::uint32_t got = s.Pixel(x, y), was = Pattern(x, y);
      EXPECT_EQ(s.pixels()[(static_cast<std::size_t>(y) * s.width() + x) * 4 + 3], 0x5A);  // alpha kept
      if (a == 0) {
        ASSERT_EQ(got, was);
        continue;
      }
      ++covered;
      if (a == 255) {
        ++full;
        ASSERT_EQ(got, color);
        continue;
      }
      for (int shift : {0, 8, 16}) {
        const int c = (color >> shift) & 0xFF, w = (was >> shift) & 0xFF, g = (got >> shift) & 0xFF;
        const int expected = (c * static_cast<int>(a) + w * (255 - static_cast<int>(a)) + 127) / 255;
        ASSERT_NEAR(g, expected, 1);
      }
    }
  }
  EXPECT_GT(covered, 100);
  EXPECT_GT(full, 10);
}

// A string drawn again where it was, over what it left: the pixels under it changed, so it blends
// anew (exactly, on every pixel) rather than repeating the first result; once the background is put
// back, drawing it again gives the first result again.
TEST(TextRenderer, TheSameStringOverOtherPixelsBlendsAnew) {
  const std::string text = "REF 1076.9 kg";
  Font font(-13);
  Surface coverage(150, 30);
  FillSurface(coverage, 0);
  Draw(coverage, {font.get(), TA_LEFT, TRANSPARENT, kWhite}, 4, 5, text);

  const COLORREF color = RGB(0xC4, 0xC4, 0xC4);
  Surface s(150, 30);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) Put(s, x, y, Pattern(x, y), 0x33);
  s.KeepAsBackground();
  const Style style{font.get(), TA_LEFT, TRANSPARENT, color};
  Draw(s, style, 4, 5, text);
  const std::vector<std::uint8_t> first(s.pixels(), s.pixels() + 150 * 30 * 4);
  Draw(s, style, 4, 5, text);
  long partial = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const unsigned a = coverage.Pixel(x, y) & 0xFF;
      const std::size_t at = (static_cast<std::size_t>(y) * s.width() + x) * 4;
      const Surface& view = s;
      for (int k = 0; k < 3; ++k) {
        const unsigned c = (color >> (16 - 8 * k)) & 0xFF;  // B, G, R
        const unsigned v = c * a + first[at + k] * (255 - a);
        ASSERT_EQ(view.pixels()[at + k], (2 * v + 255) / 510) << x << "," << y << " byte " << k;
      }
      ASSERT_EQ(view.pixels()[at + 3], 0x33);
      if (a > 0 && a < 255) ++partial;
    }
  }
  EXPECT_GT(partial, 50);
  s.RestoreBackground(0, 0, 150, 30);
  Draw(s, style, 4, 5, text);
  const Surface& view = s;
  EXPECT_TRUE(std::equal(first.begin(), first.end(), view.pixels()));
}

// A label repainted on a background that was replaced under it shows the new background.
TEST(TextRenderer, ARepaintSeesANewBackground) {
  Font font(-12);
  const Style style{font.get(), TA_CENTER, TRANSPARENT, kGreen};
  Surface s(80, 20), fresh(80, 20);
  FillSurface(s, kDark);
  s.KeepAsBackground();
  Draw(s, style, 40, 3, "SET");
  s.RestoreBackground(0, 0, 80, 20);
  FillSurface(s, kWhite);
  s.KeepAsBackground();
  s.RestoreBackground(0, 0, 80, 20);
  Draw(s, style, 40, 3, "SET");
  FillSurface(fresh, kWhite);
  Draw(fresh, style, 40, 3, "SET");
  EXPECT_TRUE(SamePixels(s, fresh));
}

// Opaque text first fills its cell, the advance width by ascent + descent, with white.
TEST(TextRenderer, OpaqueFillsTheCellWhite) {
  Font font(-8);
  const sim::SizedFont* metrics = sim::FontForHandle(font.get());
  ASSERT_NE(metrics, nullptr);
  Surface s(128, 32);
  FillSurface(s, kDark);
  Draw(s, {font.get(), TA_LEFT, OPAQUE, 0}, 20, 3, "ON/OFF");
  Dump(s, "opaque");
  const Box box = InkBox(s, kDark);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.height(), metrics->ascent() + metrics->descent());
  EXPECT_EQ(box.pixels, static_cast<long>(box.width()) * box.height());  // a solid rectangle
  long white = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) white += s.Pixel(x, y) == kWhite;
  EXPECT_GT(white, box.pixels / 2);
  EXPECT_LT(white, box.pixels);  // the black text is on it
}

// Courier New is monospaced, Arial is not: the white of the opaque cell shows the string's advance.
TEST(TextRenderer, FaceNamesPickTheirFamilies) {
  auto advance = [](HFONT font, const char* text) {
    Surface s(256, 32);
    FillSurface(s, kDark);
    Draw(s, {font, TA_LEFT, OPAQUE, RGB(255, 0, 0)}, 0, 0, text);
    int right = -1;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.Pixel(x, y) == kWhite) right = std::max(right, x);
    return right + 1;
  };
  Font mono(-12, FW_NORMAL, "Courier New"), sans(-12, FW_NORMAL, "Arial");
  EXPECT_EQ(advance(mono.get(), "iiiiiiii"), advance(mono.get(), "WWWWWWWW"));
  EXPECT_LT(advance(sans.get(), "iiiiiiii") * 2, advance(sans.get(), "WWWWWWWW"));
}

TEST(FontLookup, MapsFaceAndWeightToFiles) {
  struct Case {
    const char* face;
    bool bold;
    const char* family;
    const char* file;
  };
  const Case cases[] = {
      {"Arial", false, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"ARIAL", true, "Liberation Sans", "LiberationSans-Bold.ttf"},
      {"Courier New", false, "Liberation Mono", "LiberationMono-Regular.ttf"},
      {"courier new", true, "Liberation Mono", "LiberationMono-Bold.ttf"},
      {"Wingdings", false, "DejaVu Sans", "DejaVuSans.ttf"},
      {"Arial Black", false, "DejaVu Sans", "DejaVuSans.ttf"},
      {"", true, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : ""));
    EXPECT_STREQ(sim::FamilyForFace(c.face), c.family);
    sim::FontFile file;
    ASSERT_TRUE(sim::FindFontFile(c.face, c.bold, &file));
    const std::string path = file.path, name = c.file;
    ASSERT_GE(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size()), name) << path;
  }
}

// Start-up takes the files where the packages put them, without reading fontconfig's configuration:
// they must be the very files fontconfig would choose, for every family and weight.
TEST(FontLookup, KnownFilesAreTheOnesFontconfigChooses) {
  int known = 0;
  for (const char* face : {"Arial", "Courier New", "Anything else"}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(std::string(face) + (bold ? " bold" : ""));
      sim::FontFile fast, full, chosen;
      ASSERT_TRUE(sim::FindFontconfigFile(face, bold, &full));
      ASSERT_TRUE(sim::FindFontFile(face, bold, &chosen));
      if (sim::FindKnownFontFile(face, bold, &fast)) {
        ++known;
        EXPECT_EQ(fast.path, full.path);
        EXPECT_EQ(fast.index, full.index);
      }
      EXPECT_EQ(chosen.path, full.path);
    }
  }
  // CI installs fonts-liberation2 and DejaVu comes with it: every lookup took the short way.
  EXPECT_EQ(known, 6);
}

TEST(TextRenderer, BoldIsWiderAndDarker) {
  Font regular(-12, FW_NORMAL), bold(-12, FW_BOLD);
  Surface a(256, 32), b(256, 32);
  FillSurface(a, kDark);
  FillSurface(b, kDark);
  Draw(a, {regular.get()}, 4, 4, "PUMP: READY");
  Draw(b, {bold.get()}, 4, 4, "PUMP: READY");
  const Box ra = InkBox(a, kDark), rb = InkBox(b, kDark);
  ASSERT_FALSE(ra.empty());
  EXPECT_GT(rb.width(), ra.width());
  EXPECT_GT(Ink(b, kDark, 8), Ink(a, kDark, 8) * 5 / 4);
}

// Whatever the handle, text draws: the default face for anything that is not a live font.
TEST(TextRenderer, MissingFontsDrawWithTheDefaultFace) {
  Font default_face(-sim::kDefaultFontPixels, FW_NORMAL, "Arial");
  Surface expected(128, 32);
  FillSurface(expected, kDark);
  Draw(expected, {default_face.get()}, 3, 3, "PUMP: READY");
  ASSERT_FALSE(InkBox(expected, kDark).empty());

  HFONT deleted = CreateFontA(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  ASSERT_TRUE(DeleteObject(deleted));
  int not_a_font = 0;
  const HFONT handles[] = {nullptr, deleted, reinterpret_cast<HFONT>(&not_a_font)};
  for (HFONT handle : handles) {
    SCOPED_TRACE(static_cast<const void*>(handle));
    Surface s(128, 32);
    FillSurface(s, kDark);
    EXPECT_TRUE(Draw(s, {handle}, 3, 3, "PUMP: READY"));
    EXPECT_TRUE(SamePixels(s, expected));
  }
}

// Text cut by an edge leaves exactly the pixels that fall inside, as seen through a window onto a
// larger surface: nothing wraps to another row, nothing lands outside the pixels.
TEST(TextRenderer, ClipsAtEveryEdgeAsAWindowWould) {
  constexpr int kW = 64, kH = 24, kMargin = 48;
  Font font(-14), bold(-11, FW_BOLD);
  const int xs[] = {-70, -30, -3, 0, 30, 60, 63, 64, 90};
  const int ys[] = {-20, -8, -1, 0, 10, 20, 23, 24, 40};
  const Style styles[] = {{font.get()},
                          {bold.get(), TA_CENTER, OPAQUE, RGB(200, 10, 10)},
                          {font.get(), kTaRight, TRANSPARENT, kWhite}};
  for (const Style& style : styles) {
    for (int x : xs) {
      for (int y : ys) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + " align " + std::to_string(style.align));
        Surface small(kW, kH), large(kW + 2 * kMargin, kH + 2 * kMargin);
        for (int j = 0; j < large.height(); ++j)
          for (int i = 0; i < large.width(); ++i) Put(large, i, j, Pattern(i, j));
        for (int j = 0; j < kH; ++j)
          for (int i = 0; i < kW; ++i) Put(small, i, j, Pattern(i + kMargin, j + kMargin));
        ASSERT_TRUE(Draw(small, style, x, y, "Wg|j PUMP"));
        Draw(large, style, x + kMargin, y + kMargin, "Wg|j PUMP");
        ASSERT_TRUE(GuardsIntact(small.pixels()));
        for (int j = 0; j < kH; ++j)
          for (int i = 0; i < kW; ++i)
            ASSERT_EQ(small.Pixel(i, j), large.Pixel(i + kMargin, j + kMargin)) << i << "," << j;
      }
    }
  }
}

TEST(TextRenderer, AbsurdOriginsWriteNothing) {
  Font font(-12), huge(-200);
  const int coords[] = {INT_MIN, INT_MIN + 1, INT_MIN / 2, -100000, 100000, 1 << 30, INT_MAX - 1, INT_MAX};
  const UINT aligns[] = {TA_LEFT, TA_CENTER, kTaRight, kTaBaseline, kTaBottom | kTaRight};
  for (HFONT f : {font.get(), huge.get()}) {
    for (UINT align : aligns) {
      for (int c : coords) {
        SCOPED_TRACE(std::to_string(c) + " align " + std::to_string(align));
        Surface s(32, 16);
        FillSurface(s, kDark);
        // Far off on either axis, whatever the other coordinate is.
        EXPECT_TRUE(Draw(s, {f, align, OPAQUE}, c, 0, "PUMP: READY"));
        EXPECT_TRUE(Draw(s, {f, align, OPAQUE}, 0, c, "PUMP: READY"));
        EXPECT_TRUE(Draw(s, {f, align, TRANSPARENT}, c, c, "PUMP"));
        EXPECT_TRUE(GuardsIntact(s.pixels()));
        EXPECT_TRUE(InkBox(s, kDark).empty());
      }
    }
  }
}

// Strings millions of pixels long stay exact: no position wraps around into the surface.
TEST(TextRenderer, HugeAdvancesDoNotWrap) {
  Font font(-200);
  const std::string text(200000, 'W');  // well over 2^31 / 10000 pixels of advance
  struct Case {
    int x;
    UINT align;
    bool covers;  // whether the string's cell spans the surface
  };
  const Case cases[] = {{INT_MAX, TA_LEFT, false},   {INT_MIN, TA_LEFT, false},   {INT_MIN, kTaRight, false},
                        {INT_MAX, TA_CENTER, false}, {INT_MIN, TA_CENTER, false}, {-100000, TA_LEFT, true},
                        {100000, kTaRight, true},    {0, TA_CENTER, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " align " + std::to_string(c.align));
    Surface s(32, 16);
    FillSurface(s, kDark);
    EXPECT_TRUE(Draw(s, {font.get(), c.align, OPAQUE, 0}, c.x, 0, text));
    EXPECT_TRUE(GuardsIntact(s.pixels()));
    EXPECT_EQ(!InkBox(s, kDark).empty(), c.covers);
  }
}

// Past 2^32 pixels of advance a 32-bit pen would come round again onto the surface.
TEST(TextRenderer, AdvancesBeyondTheIntRangeDoNotComeRound) {
  Font font(-sim::kMaxFontPixels);
  sim::SizedFont* metrics = sim::FontForHandle(font.get());
  ASSERT_NE(metrics, nullptr);
  const int advance = metrics->GlyphOf('W').advance;
  ASSERT_GT(advance, 100);
  const std::string text(static_cast<std::size_t>((1LL << 32) / advance + 2), 'W');
  for (int x : {INT_MAX - 10, 1 << 30}) {
    SCOPED_TRACE(x);
    Surface s(256, 16);  // wider than a W, so a pen that came round would leave ink
    FillSurface(s, kDark);
    EXPECT_TRUE(Draw(s, {font.get(), kTaBaseline, TRANSPARENT, kWhite}, x, 12, text));
    EXPECT_TRUE(InkBox(s, kDark).empty());
  }
}

TEST(TextRenderer, AbsurdHeightsStillDrawWithinTheSurface) {
  for (int height : {0, 1, -1, 2, 100000, -100000, INT_MAX, INT_MIN, INT_MIN + 1}) {
    SCOPED_TRACE(height);
    Font font(height);
    for (int x : {-5, 0, 20}) {
      Surface s(40, 20);
      FillSurface(s, kDark);
      EXPECT_TRUE(Draw(s, {font.get(), TA_CENTER, OPAQUE}, x, -3, "Ag"));
      EXPECT_TRUE(GuardsIntact(s.pixels()));
    }
    const sim::SizedFont* metrics = sim::FontForHandle(font.get());
    ASSERT_NE(metrics, nullptr);
    EXPECT_GE(metrics->pixel_size(), 1);
    EXPECT_LE(metrics->pixel_size(), sim::kMaxFontPixels);
  }
}

// count is the number of bytes, NULs included, and nothing past it is drawn.
TEST(TextRenderer, DrawsExactlyCountBytes) {
  Font font(-12);
  auto draw = [&](const char* text, int count) {
    auto s = std::make_unique<Surface>(128, 24);
    FillSurface(*s, kDark);
    HDC dc = static_cast<HDC>(s->DeviceContext());
    SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kGreen);
    EXPECT_TRUE(TextOutA(dc, 2, 2, text, count));
    return s;
  };
  EXPECT_TRUE(InkBox(*draw("PUMP", 0), kDark).empty());
  EXPECT_TRUE(SamePixels(*draw("PUMP", 3), *draw("PUM", 3)));
  EXPECT_FALSE(SamePixels(*draw("PUMP", 4), *draw("PUM", 3)));
  // NOLINTNEXTLINE(bugprone-string-literal-with-embedded-nul): the count reaches past the NUL
  const auto one = draw("A\0B", 1), three = draw("A\0B", 3);
  EXPECT_GT(InkBox(*three, kDark).right, InkBox(*one, kDark).right);  // the B after the NUL is drawn
}

TEST(TextRenderer, EveryByteValueDrawsWithinTheSurface) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
  Font font(-10), mono(-9, FW_BOLD, "Courier New");
  for (HFONT f : {font.get(), mono.get(), static_cast<HFONT>(nullptr)}) {
    for (int x : {-1000, -7, 0}) {
      Surface s(60, 12);
      FillSurface(s, kDark);
      EXPECT_TRUE(Draw(s, {f, TA_LEFT, OPAQUE}, x, -2, all));
      EXPECT_TRUE(GuardsIntact(s.pixels()));
      EXPECT_FALSE(InkBox(s, kDark).empty());
    }
  }
}

TEST(TextRenderer, NeedsASurface) {
  sim::NativeDc dc;
  EXPECT_FALSE(sim::DrawText(dc, 0, 0, "PUMP", 4));
  EXPECT_FALSE(sim::DrawText(dc, 0, 0, "", 0));
  Surface s(8, 8);
  EXPECT_TRUE(sim::DrawText(*static_cast<sim::NativeDc*>(s.DeviceContext()), 0, 0, "", 0));
}

// The painters redraw the same labels every frame: once drawn, text must not touch the heap.
TEST(TextRenderer, CachedTextAllocatesNothing) {
  Font label(-8), value(-12, FW_BOLD), mono(-11, FW_NORMAL, "Courier New");
  Surface s(256, 64);
  FillSurface(s, kDark);
  const Style styles[] = {{label.get()},
                          {value.get(), TA_CENTER, OPAQUE, kWhite},
                          {mono.get(), kTaRight, TRANSPARENT, RGB(255, 200, 0)},
                          {nullptr, TA_LEFT, OPAQUE, 0}};
  const std::string texts[] = {"PUMP: READY", "1080.0", "T+00:12:37.5", "\xB0\xE9\x80 -"};
  for (const Style& style : styles)
    for (const std::string& text : texts) Draw(s, style, 52, 20, text);

  const long before = g_news.load();
  for (int frame = 0; frame < 200; ++frame)
    for (const Style& style : styles)
      for (const std::string& text : texts) Draw(s, style, 52 + frame % 7, 20 - frame % 5, text);
  EXPECT_EQ(g_news.load() - before, 0);
}

// Guards the test above against a counter that sees nothing: a new size renders and stores glyphs.
TEST(TextRenderer, FirstUseOfAFontAllocates) {
  Font fresh(-37, FW_BOLD, "Courier New");
  Surface s(64, 64);
  const long before = g_news.load();
  Draw(s, {fresh.get()}, 0, 0, "Q");
  EXPECT_GT(g_news.load() - before, 0);
}

}  // namespace
