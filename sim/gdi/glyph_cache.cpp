/*
 * Turns GDI font handles into FreeType fonts and renders their characters into coverage bytes. A
 * handle's face, weight and height are looked up among earlier requests; a new request finds a
 * font file, opens or reuses its face, converts the height to pixels and makes or reuses a font of
 * that size. Fonts of different sizes share one FreeType face, so each must activate its own size
 * before it loads a glyph. The library object owns faces and fonts until exit, and failed requests
 * are remembered too.
 */
#include "sim/gdi/glyph_cache.h"

#if !defined(_WIN32)

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <memory>

#include "sim/gdi/font_lookup.h"
#include "sim/gdi/native_fonts.h"

namespace sim {

namespace detail {

// ANSI_CHARSET text is Windows-1252: bytes 0x80-0x9F are punctuation and letters, not C1 controls.
// Its five unassigned bytes stay as the control code, which fonts draw as their missing glyph.
FT_ULong UnicodeOf(unsigned char c) {
  static constexpr std::uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Bytes outside 0x80-0x9F equal their Unicode code point: 0xE9 stays 0xE9, while 0x80 takes
  // entry 0, 0x20AC.
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

// GDI's cell of a face in font units: usWinAscent over usWinDescent below the baseline.
bool WinCell(FT_Face face, long* ascent, long* descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
  } else {
    *ascent = face->ascender;
    *descent = -face->descender;
  }
  return *ascent + *descent > 0 && face->units_per_EM > 0;
}

// The em size in pixels for a GDI font height: negative is the em size itself, positive the whole
// cell (ascent + descent), zero the default size.
int PixelSizeFor(FT_Face face, int height) {
  // Widened first, because negating the smallest int would overflow.
  const long long h = height;
  long long pixels = kDefaultFontPixels;
  if (h < 0) {
    pixels = -h;
  } else if (h > 0) {
    long ascent = 0, descent = 0;
    pixels = h;
    if (WinCell(face, &ascent, &descent)) {
      const long long cell = static_cast<long long>(ascent) + descent;
      // Scales the cell to the em size, rounded to nearest: with an em of 2048 and a cell of 2288
      // units, height 16 gives 33912 / 2288 = 14 pixels. Without a usable cell the height itself
      // serves as the em size.
      pixels = (std::min<long long>(h, kMaxFontPixels * 4) * face->units_per_EM + cell / 2) / cell;
    }
  }
  return static_cast<int>(std::clamp<long long>(pixels, 1, kMaxFontPixels));
}

struct LoadedFace {
  std::string path;
  int index;
  FT_Face face;
};

// One request as it was made. Several entries may point to the same font, for example when two
// heights come to the same pixel size.
struct FontEntry {
  std::string face;
  bool bold;
  int height;
  SizedFont* font;  // null when no file could be loaded for the face
};

// The process's FreeType library, faces and sized fonts, made on first use and freed at exit.
class FontLibrary {
 public:
  static FontLibrary& Instance() {
    static FontLibrary library;
    return library;
  }

  ~FontLibrary() {
    // Must come before the faces: FT_Done_Face also frees the sizes made on a face, and the fonts'
    // destructors would then free them a second time.
    fonts_.clear();  // their sizes belong to the faces
    for (LoadedFace& f : faces_) FT_Done_Face(f.face);
    if (ft_) FT_Done_FreeType(ft_);
  }

  SizedFont* Find(const std::string& face, bool bold, int height) {
    for (const FontEntry& e : entries_) {
      if (e.height == height && e.bold == bold && e.face == face) return e.font;
    }
    // A null result is stored as well, so a face that cannot be loaded costs one attempt. Names
    // are compared exactly here; "ARIAL" gets its own entry but ends at the same font as "Arial".
    entries_.push_back(FontEntry{face, bold, height, Make(face, bold, height)});
    return entries_.back().font;
  }

  SizedFont* Default() {
    // The flag tells "not tried yet" from "tried and failed", which a null pointer alone cannot.
    if (!default_tried_) {
      default_tried_ = true;
      default_ = Find("Arial", false, -kDefaultFontPixels);
    }
    return default_;
  }

 private:
  FontLibrary() = default;

  FT_Face FaceFor(const std::string& name, bool bold) {
    if (!ft_ && !ft_failed_) ft_failed_ = FT_Init_FreeType(&ft_) != 0;
    if (!ft_) return nullptr;
    FontFile file;
    if (!FindFontFile(name, bold, &file)) return nullptr;
    // Different names can lead to the same file, so the match is by path and index and the file is
    // opened once.
    for (const LoadedFace& f : faces_) {
      if (f.index == file.index && f.path == file.path) return f.face;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces_.push_back(LoadedFace{file.path, file.index, face});
    return face;
  }

  SizedFont* Make(const std::string& name, bool bold, int height) {
    FT_Face face = FaceFor(name, bold);
    if (!face) return nullptr;
    const int pixels = PixelSizeFor(face, height);
    for (const auto& f : fonts_) {
      if (f->face_ == face && f->pixel_size_ == pixels) return f.get();
    }
    fonts_.emplace_back(new SizedFont(face, pixels));
    return fonts_.back().get();
  }

  FT_Library ft_ = nullptr;
  bool ft_failed_ = false;
  std::vector<LoadedFace> faces_;
  // Held by pointer so that a font keeps its address when the vector grows; entries_ and callers
  // keep raw pointers to it.
  std::vector<std::unique_ptr<SizedFont>> fonts_;
  std::vector<FontEntry> entries_;
  SizedFont* default_ = nullptr;
  bool default_tried_ = false;
};

}  // namespace detail

SizedFont::SizedFont(void* face, int pixel_size) : face_(face), size_(nullptr), pixel_size_(pixel_size) {
  FT_Face f = static_cast<FT_Face>(face);
  FT_Size size = nullptr;
  if (FT_New_Size(f, &size) != 0) return;
  // FT_Set_Pixel_Sizes works on the active size, so the new one is activated first. On failure
  // size_ stays null and every glyph of this font stays empty.
  if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    FT_Done_Size(size);
    return;
  }
  size_ = size;
  long ascent = 0, descent = 0;
  if (detail::WinCell(f, &ascent, &descent)) {
    const long em = f->units_per_EM;
    // Rounded to nearest: 1854 units at 10 pixels with an em of 2048 give 19564 / 2048 = 9.
    ascent_ = static_cast<int>((static_cast<long long>(ascent) * pixel_size + em / 2) / em);
    descent_ = static_cast<int>((static_cast<long long>(descent) * pixel_size + em / 2) / em);
  } else {
    // These metrics are in 1/64 pixel and are rounded up: 592, or 9.25 pixels, gives 10.
    ascent_ = static_cast<int>((size->metrics.ascender + 63) >> 6);
    descent_ = static_cast<int>((-size->metrics.descender + 63) >> 6);
  }
}

SizedFont::~SizedFont() {
  if (size_) FT_Done_Size(static_cast<FT_Size>(size_));
}

void SizedFont::Render(unsigned char c, Glyph* g) {
  g->ready = true;  // a glyph that cannot be rendered stays empty rather than being retried
  if (!size_) return;
  FT_Face face = static_cast<FT_Face>(face_);
  if (FT_Activate_Size(static_cast<FT_Size>(size_)) != 0) return;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, detail::UnicodeOf(c)), FT_LOAD_DEFAULT) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  // Rounds 1/64 pixels to whole ones: 352, or 5.5, gives 6. It is set before the bitmap is made,
  // so a space, which has none, still moves the pen.
  g->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  const bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
  if ((!gray && bm.pixel_mode != FT_PIXEL_MODE_MONO) || bm.width == 0 || bm.rows == 0 || !bm.buffer) return;
  g->left = slot->bitmap_left;
  g->top = slot->bitmap_top;
  g->width = static_cast<int>(bm.width);
  g->rows = static_cast<int>(bm.rows);
  // An offset and not a pointer, since growing the store may move it.
  g->offset = coverage_.size();
  coverage_.resize(coverage_.size() + static_cast<std::size_t>(bm.width) * bm.rows);
  std::uint8_t* out = coverage_.data() + g->offset;
  // The highest grey level, scaled to 255 below: with 17 levels, a value of 8 becomes 8 * 255 / 16
  // = 127.
  const int max_gray = gray && bm.num_grays > 1 ? bm.num_grays - 1 : 255;
  for (unsigned row = 0; row < bm.rows; ++row) {
    // A negative pitch stores the bottom row first.
    const long stride = bm.pitch;
    // Reads the rows top first either way: with 3 rows and a pitch of -4, row 0 starts at byte 8.
    const unsigned char* src = bm.buffer + (stride >= 0 ? static_cast<long>(row) * stride
                                                        : static_cast<long>(bm.rows - 1 - row) * -stride);
    // One-bit bitmaps hold eight columns a byte, leftmost in the highest bit: column 10 is bit 5
    // of byte 1.
    for (unsigned col = 0; col < bm.width; ++col) {
      *out++ = gray ? static_cast<std::uint8_t>(src[col] * 255 / max_gray)
                    : ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0);
    }
  }
}

SizedFont* FontForHandle(const void* font) {
  detail::FontLibrary& library = detail::FontLibrary::Instance();
  // The handle is checked before it is read as a NativeFont. Weights from 600 up count as bold. A
  // live font whose file cannot be loaded also falls through to the default.
  if (IsLiveFont(font)) {
    const auto* f = static_cast<const NativeFont*>(font);
    if (SizedFont* s = library.Find(f->face, f->weight >= 600, f->height)) return s;
  }
  return library.Default();
}

}  // namespace sim

#endif
