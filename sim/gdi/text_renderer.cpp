#include "sim/gdi/text_renderer.h"

#if !defined(_WIN32)

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A rectangle of the surface, right and bottom exclusive; also where drawing may land: the context's
// clip rectangle within the surface.
struct ClipBox {
  int left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

// The part of [start, start + length) within [lo, hi); empty when begin >= end.
inline void Clip(long long start, long long length, int lo, int hi, int* begin, int* end) {
  *begin = static_cast<int>(std::clamp<long long>(start, lo, hi));
  *end = static_cast<int>(std::clamp<long long>(start + length, lo, hi));
}

ClipBox Clipped(const ClipBox& box, long long left, long long top, long long width, long long height) {
  ClipBox r;
  Clip(left, width, box.left, box.right, &r.left, &r.right);
  Clip(top, height, box.top, box.bottom, &r.top, &r.bottom);
  return r;
}

void Fill(std::uint8_t* pixels, int stride, const ClipBox& r, Bgr c) {
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * stride + r.left) * 4;
    for (int x = r.left; x < r.right; ++x, p += 4) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

// One row of n pixels: the colour over them with coverage a as alpha, the alpha byte left as is.
// Coverage 0 leaves a pixel, 255 sets it; four pixels at a time where the processor has SSE2, with the
// same arithmetic as the scalar loop, so the pixels are the same either way.
void BlendRow(std::uint8_t* p, const std::uint8_t* a, int n, Bgr c) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i rgb_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  const __m128i colour16 = _mm_setr_epi16(c.b, c.g, c.r, 0, c.b, c.g, c.r, 0);
  const __m128i colour32 = _mm_set1_epi32(static_cast<int>(c.b | c.g << 8 | c.r << 16));
  const __m128i alpha_mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    std::uint32_t k4;
    std::memcpy(&k4, a + x, 4);
    if (k4 == 0) continue;
    auto* at = reinterpret_cast<__m128i*>(p + static_cast<std::size_t>(x) * 4);
    const __m128i px = _mm_loadu_si128(at);
    if (k4 == 0xFFFFFFFFu) {
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(px, alpha_mask), colour32));
      continue;
    }
    __m128i k = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(k4)), zero);  // k0..k3 as 16 bits
    k = _mm_unpacklo_epi16(k, k);                                                  // k0 k0 k1 k1 ...
    const __m128i k_lo = _mm_and_si128(_mm_unpacklo_epi32(k, k), rgb_lanes);       // pixels 0, 1
    const __m128i k_hi = _mm_and_si128(_mm_unpackhi_epi32(k, k), rgb_lanes);       // pixels 2, 3
    auto blend = [&](__m128i under, __m128i weight) {
      // c * k + p * (255 - k) stays below 65,026; the alpha lane, weighted 0, keeps its byte.
      __m128i v = _mm_add_epi16(_mm_mullo_epi16(colour16, weight), _mm_mullo_epi16(under, _mm_sub_epi16(c255, weight)));
      v = _mm_add_epi16(v, half);
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(px, zero), k_lo);
    const __m128i hi = blend(_mm_unpackhi_epi8(px, zero), k_hi);
    _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
  }
#endif
  for (p += static_cast<std::size_t>(x) * 4; x < n; ++x, p += 4) {
    const unsigned k = a[x];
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

void Blend(std::uint8_t* pixels, int stride, const ClipBox& box, const Glyph& g, const std::uint8_t* coverage,
           long long left, long long top, Bgr c) {
  const ClipBox r = Clipped(box, left, top, g.width, g.rows);
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* a = coverage + static_cast<std::size_t>(y - top) * g.width + (r.left - left);
    BlendRow(pixels + (static_cast<std::size_t>(y) * stride + r.left) * 4, a, r.right - r.left, c);
  }
}

// A string drawn before and the pixels it changed. The same string, font, colour, mode and place over
// the same pixels gives the same pixels: a label that did not change since the last frame is a copy.
struct DrawnText {
  // Longer strings, and larger boxes, are drawn every time. The slots live in static storage, so the
  // cache allocates nothing and costs no memory until a slot is used.
  static constexpr std::size_t kMaxText = 64;
  static constexpr std::size_t kMaxBytes = 12 * 1024;
  const Surface* surface = nullptr;
  SizedFont* font = nullptr;  // fonts live until the process ends: a pointer names one
  char text[kMaxText];
  int count = 0;
  unsigned color = 0;
  bool opaque = false;
  long long pen = 0, top = 0;
  ClipBox box{}, rect{};
  std::uint8_t before[kMaxBytes], after[kMaxBytes];

  bool Matches(const Surface* s, SizedFont* f, const char* t, int n, unsigned c, bool o, long long x, long long y,
               const ClipBox& b) const {
    return surface == s && font == f && count == n && color == c && opaque == o && pen == x && top == y &&
           box.left == b.left && box.top == b.top && box.right == b.right && box.bottom == b.bottom &&
           std::memcmp(text, t, static_cast<std::size_t>(n)) == 0;
  }
};

// The host draws from one thread (as the glyph cache). A few slots, chosen by where the text starts.
DrawnText& SlotFor(long long pen, long long top, std::size_t count) {
  static DrawnText slots[64];
  const auto h = static_cast<std::size_t>(pen * 31 + top * 131 + static_cast<long long>(count) * 7);
  return slots[h % 64];
}

void CopyRect(const std::uint8_t* from, std::size_t from_stride, std::uint8_t* to, std::size_t to_stride,
              const ClipBox& r) {
  const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
  for (int y = 0; y < r.bottom - r.top; ++y) std::memcpy(to + y * to_stride, from + y * from_stride, bytes);
}

bool SameRect(const std::uint8_t* a, std::size_t a_stride, const std::uint8_t* b, std::size_t b_stride,
              const ClipBox& r) {
  const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
  for (int y = 0; y < r.bottom - r.top; ++y) {
    if (std::memcmp(a + y * a_stride, b + y * b_stride, bytes) != 0) return false;
  }
  return true;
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
  for (int i = 0; i < count; ++i) width += font->GlyphOf(bytes[i]).advance;  // every glyph rendered here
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

  // What the string can change: its glyphs' boxes and, drawn opaque, its cell.
  const long long cell_height = font->ascent() + font->descent();
  detail::ClipBox rect = opaque ? detail::Clipped(box, pen, top, width, cell_height) : detail::ClipBox{0, 0, 0, 0};
  long long at = pen;
  for (int i = 0; i < count; ++i) {
    const Glyph& g = font->GlyphOf(bytes[i]);
    const detail::ClipBox r = detail::Clipped(box, at + g.left, baseline - g.top, g.width, g.rows);
    at += g.advance;
    if (r.empty()) continue;
    rect = rect.empty() ? r
                        : detail::ClipBox{std::min(rect.left, r.left), std::min(rect.top, r.top),
                                          std::max(rect.right, r.right), std::max(rect.bottom, r.bottom)};
  }
  if (rect.empty()) return true;
  std::uint8_t* pixels = surface.PixelsToDraw(rect.left, rect.top, rect.right, rect.bottom);
  const int stride = surface.width();
  const std::size_t surface_stride = static_cast<std::size_t>(stride) * 4;
  std::uint8_t* corner = pixels + (static_cast<std::size_t>(rect.top) * stride + rect.left) * 4;
  const std::size_t rect_stride = static_cast<std::size_t>(rect.right - rect.left) * 4;
  const std::size_t rect_bytes = rect_stride * static_cast<std::size_t>(rect.bottom - rect.top);

  const bool cached = static_cast<std::size_t>(count) <= detail::DrawnText::kMaxText &&
                      rect_bytes <= detail::DrawnText::kMaxBytes;
  detail::DrawnText* slot = cached ? &detail::SlotFor(pen, top, static_cast<std::size_t>(count)) : nullptr;
  if (slot && slot->Matches(&surface, font, text, count, dc.color, opaque, pen, top, box) &&
      detail::SameRect(corner, surface_stride, slot->before, rect_stride, rect)) {
    detail::CopyRect(slot->after, rect_stride, corner, surface_stride, rect);
    return true;
  }
  if (slot) {
    slot->surface = nullptr;  // unusable until filled in below
    detail::CopyRect(corner, surface_stride, slot->before, rect_stride, rect);
  }

  if (opaque) detail::Fill(pixels, stride, detail::Clipped(box, pen, top, width, cell_height), {255, 255, 255});
  const detail::Bgr color{static_cast<std::uint8_t>(dc.color >> 16), static_cast<std::uint8_t>(dc.color >> 8),
                          static_cast<std::uint8_t>(dc.color)};
  for (int i = 0; i < count; ++i) {
    const Glyph& g = font->GlyphOf(bytes[i]);
    if (g.width > 0) detail::Blend(pixels, stride, box, g, font->Coverage(g), pen + g.left, baseline - g.top, color);
    pen += g.advance;
  }

  if (slot) {
    detail::CopyRect(corner, surface_stride, slot->after, rect_stride, rect);
    std::memcpy(slot->text, text, static_cast<std::size_t>(count));
    slot->count = count;
    slot->font = font;
    slot->color = dc.color;
    slot->opaque = opaque;
    slot->pen = pen - width;  // pen has moved past the string
    slot->top = top;
    slot->box = box;
    slot->rect = rect;
    slot->surface = &surface;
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
