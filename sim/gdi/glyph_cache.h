// FreeType fonts at a pixel size, with every glyph bitmap kept after its first use, so that drawing
// text made of glyphs already drawn calls no FreeType and allocates nothing (native target only).
// Not thread-safe: the host draws from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// One rendered character: 8-bit coverage, rows top first, width bytes a row.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int advance = 0;         // whole pixels, as GDI lays text out
  std::size_t offset = 0;  // into the font's coverage store
  bool ready = false;
};

namespace detail {
class FontLibrary;
}

class SizedFont {
 public:
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;
  ~SizedFont();

  int pixel_size() const { return pixel_size_; }
  int ascent() const { return ascent_; }    // baseline below the top of the cell
  int descent() const { return descent_; }  // bottom of the cell below the baseline
  // The glyph of a byte read as Windows-1252, rendered on first use.
  const Glyph& GlyphOf(unsigned char c) {
    Glyph& g = glyphs_[c];
    if (!g.ready) Render(c, &g);
    return g;
  }
  // Valid until the next glyph is rendered.
  const std::uint8_t* Coverage(const Glyph& g) const { return coverage_.data() + g.offset; }

 private:
  friend class detail::FontLibrary;
  SizedFont(void* face, int pixel_size);
  void Render(unsigned char c, Glyph* g);

  void* face_;  // FT_Face, owned by the library
  void* size_;  // FT_Size of this font, made on the face
  int pixel_size_;
  int ascent_ = 0;
  int descent_ = 0;
  Glyph glyphs_[256];
  std::vector<std::uint8_t> coverage_;
};

// The font GDI would draw for a font handle: the NativeFont's face, weight and height, or
// Liberation Sans regular at 10 px when the handle is null or not a live font. Null only when no
// font file can be loaded at all. Fonts last until the process exits.
SizedFont* FontForHandle(const void* font);

constexpr int kDefaultFontPixels = 10;
constexpr int kMaxFontPixels = 256;  // larger requests draw at this size: bounds the cache's memory

}  // namespace sim
