#include "sim/gdi/text_renderer.h"

#if !defined(_WIN32)

#include <algorithm>
#include <cstdint>

#include "sim/gdi/glyph_cache.h"
#include "sim/gdi/surface.h"

namespace sim {

namespace detail {

constexpr unsigned kAlignHorizontal = 6;  // TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6
constexpr unsigned kAlignRight = 2;
constexpr unsigned kAlignCenter = 6;
constexpr unsigned kAlignVertical = 24;  // TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24
constexpr unsigned kAlignBottom = 8;
constexpr unsigned kAlignBaseline = 24;
constexpr int kOpaque = 2;

struct Bgr {
  std::uint8_t b, g, r;
};

// round(v / 255) for v in [0, 255 * 255 + 255], without a division.
inline std::uint8_t Div255(unsigned v) { return static_cast<std::uint8_t>((v + 128 + ((v + 128) >> 8)) >> 8); }

// Where drawing may land: the context's clip rectangle within the surface.
struct ClipBox {
  int left, top, right, bottom;
};

// The part of [start, start + length) within [lo, hi); empty when begin >= end.
inline void Clip(long long start, long long length, int lo, int hi, int* begin, int* end) {
  *begin = static_cast<int>(std::clamp<long long>(start, lo, hi));
  *end = static_cast<int>(std::clamp<long long>(start + length, lo, hi));
}

void Fill(Surface& s, const ClipBox& box, long long left, long long top, long long width, long long height, Bgr c) {
  int x0, x1, y0, y1;
  Clip(left, width, box.left, box.right, &x0, &x1);
  Clip(top, height, box.top, box.bottom, &y0, &y1);
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x0) * 4;
    for (int x = x0; x < x1; ++x, p += 4) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

// Blends the colour over the pixels with the glyph's coverage as alpha; the alpha byte is left as is.
void Blend(Surface& s, const ClipBox& box, const Glyph& g, const std::uint8_t* coverage, long long left,
           long long top, Bgr c) {
  int x0, x1, y0, y1;
  Clip(left, g.width, box.left, box.right, &x0, &x1);
  Clip(top, g.rows, box.top, box.bottom, &y0, &y1);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* a = coverage + static_cast<std::size_t>(y - top) * g.width + (x0 - left);
    std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x0) * 4;
    for (int x = x0; x < x1; ++x, ++a, p += 4) {
      const unsigned k = *a;
      if (k == 0) continue;
      if (k == 255) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        continue;
      }
      p[0] = Div255(c.b * k + p[0] * (255 - k));
      p[1] = Div255(c.g * k + p[1] * (255 - k));
      p[2] = Div255(c.r * k + p[2] * (255 - k));
    }
  }
}

}  // namespace detail

bool DrawText(NativeDc& dc, int x, int y, const char* text, int count) {
  if (!dc.surface) return false;
  Surface& surface = *dc.surface;
  if (!text || count <= 0 || surface.width() <= 0 || surface.height() <= 0) return true;
  SizedFont* font = FontForHandle(dc.font);
  if (!font) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);

  // Positions in 64 bits: any int origin plus the advance of any string stays exact.
  const unsigned horizontal = dc.align & detail::kAlignHorizontal;
  const bool opaque = dc.bk_mode == detail::kOpaque;
  long long width = 0;
  if (horizontal != 0 || opaque) {
    for (int i = 0; i < count; ++i) width += font->GlyphOf(bytes[i]).advance;
  }
  // Coordinates are relative to the context's origin; drawing stays within its clip rectangle.
  const detail::ClipBox box{std::max(0, dc.clip_left), std::max(0, dc.clip_top),
                            std::min(surface.width(), dc.clip_right), std::min(surface.height(), dc.clip_bottom)};
  long long pen = static_cast<long long>(x) + dc.origin_x;
  if (horizontal == detail::kAlignCenter) {
    pen -= width / 2;
  } else if (horizontal == detail::kAlignRight) {
    pen -= width;
  }
  long long top = static_cast<long long>(y) + dc.origin_y;
  const unsigned vertical = dc.align & detail::kAlignVertical;
  if (vertical == detail::kAlignBaseline) {
    top -= font->ascent();
  } else if (vertical == detail::kAlignBottom) {
    top -= font->ascent() + font->descent();
  }
  const long long baseline = top + font->ascent();

  if (opaque) detail::Fill(surface, box, pen, top, width, font->ascent() + font->descent(), {255, 255, 255});
  const detail::Bgr color{static_cast<std::uint8_t>(dc.color >> 16), static_cast<std::uint8_t>(dc.color >> 8),
                          static_cast<std::uint8_t>(dc.color)};
  for (int i = 0; i < count; ++i) {
    const Glyph& g = font->GlyphOf(bytes[i]);
    if (g.width > 0) detail::Blend(surface, box, g, font->Coverage(g), pen + g.left, baseline - g.top, color);
    pen += g.advance;
  }
  return true;
}

}  // namespace sim

#else

namespace sim {

// Windows draws text with its own GDI; nothing reaches this.
bool DrawText(NativeDc&, int, int, const char*, int) { return true; }

}  // namespace sim

#endif
