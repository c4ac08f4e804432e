/*
 * Keeps a picture as 4-byte pixels, in a GDI DIB section on Windows and a plain vector elsewhere,
 * and can put a saved copy back where it was drawn over. KeepAsBackground saves that copy; from
 * then on the calls that hand out pixels for drawing note what may change, and RestoreBackground
 * copies back only the noted areas. They share the touched rectangles and touched_all_, so a
 * change that is not noted is not undone.
 */
#include "sim/gdi/surface.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "host/platform.h"
#if !defined(_WIN32)
#include "sim/gdi/native_dc.h"
#endif

namespace sim {

namespace detail {

// Sizes whose byte count would overflow an int make an empty surface rather than a wrapped one.
bool ValidSize(int width, int height) { return width > 0 && height > 0 && width <= INT_MAX / 4 / height; }

}  // namespace detail

#if defined(_WIN32)

struct Surface::Platform {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  std::vector<std::uint8_t> fallback;  // used only when GDI cannot make the DIB section
};

Surface::Surface(int width, int height) : width_(0), height_(0), pixels_(nullptr), platform_(new Platform) {
  // A refused size leaves width, height and pixels_ at zero, but platform_ exists, so the other
  // methods use it without a null test.
  if (!detail::ValidSize(width, height)) return;
  width_ = width;
  height_ = height;
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  // If any of the three is missing, whatever was made is freed below and the pixels come from
  // fallback, which has no device context.
  if (dc && bitmap && bits) {
    platform_->dc = dc;
    platform_->bitmap = bitmap;
    platform_->old_bitmap = SelectObject(dc, bitmap);
    pixels_ = static_cast<std::uint8_t*>(bits);
    std::memset(pixels_, 0, static_cast<size_t>(width) * height * 4);
    return;
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  platform_->fallback.assign(static_cast<size_t>(width) * height * 4, 0);
  pixels_ = platform_->fallback.data();
}

Surface::~Surface() {
  if (platform_->dc) {
    // A bitmap cannot be deleted while selected, so the first one goes back in before the DIB
    // section is deleted, which also frees the memory behind pixels_.
    SelectObject(platform_->dc, platform_->old_bitmap);
    DeleteDC(platform_->dc);
  }
  if (platform_->bitmap) DeleteObject(platform_->bitmap);
}

void* Surface::DeviceContext() {
  touched_all_ = true;
  if (platform_->dc) GdiFlush();  // callers may read pixels_ right after drawing
  return platform_->dc;
}

void Surface::SetDrawWindow(int left, int top, int right, int bottom) {
  HDC dc = platform_->dc;
  if (!dc) return;
  SetViewportOrgEx(dc, left, top, nullptr);
  // Clip regions are in device coordinates: the viewport origin does not move them.
  HRGN region = CreateRectRgn(left, top, right, bottom);
  SelectClipRgn(dc, region);
  DeleteObject(region);
}

void Surface::ClearDrawWindow() {
  HDC dc = platform_->dc;
  if (!dc) return;
  // GDI may batch its calls; the flush brings the window's drawing into the pixels before they are
  // read directly.
  GdiFlush();
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
}

#else

struct Surface::Platform {
  std::vector<std::uint8_t> storage;
  NativeDc dc;
};

Surface::Surface(int width, int height) : width_(0), height_(0), pixels_(nullptr), platform_(new Platform) {
  // Set before the size test, so that DrawText on an empty surface returns true without drawing; a
  // null surface makes it return false.
  platform_->dc.surface = this;
  if (!detail::ValidSize(width, height)) return;
  width_ = width;
  height_ = height;
  platform_->storage.assign(static_cast<size_t>(width) * height * 4, 0);
  pixels_ = platform_->storage.data();
}

Surface::~Surface() = default;

// Leaves touched_all_ alone, unlike the Windows version: DrawText notes its own rectangle through
// PixelsToDraw.
void* Surface::DeviceContext() { return &platform_->dc; }

void Surface::SetDrawWindow(int left, int top, int right, int bottom) {
  NativeDc& dc = platform_->dc;
  dc.origin_x = left;
  dc.origin_y = top;
  dc.clip_left = left;
  dc.clip_top = top;
  dc.clip_right = right;
  dc.clip_bottom = bottom;
}

void Surface::ClearDrawWindow() {
  NativeDc& dc = platform_->dc;
  dc.origin_x = dc.origin_y = 0;
  dc.clip_left = dc.clip_top = 0;
  // No limit of its own: DrawText takes the smaller of this and the surface's size.
  dc.clip_right = dc.clip_bottom = INT_MAX;
}

#endif

std::uint32_t Surface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
  // Bytes 0x10, 0x20, 0x30 in memory (B, G, R) give 0x00102030, red in the low byte.
  return static_cast<std::uint32_t>(p[2]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[0]) << 16;
}

void Surface::KeepAsBackground() {
  background_.assign(pixels_, pixels_ + static_cast<size_t>(width_) * height_ * 4);
  touched_all_ = false;
  touched_count_ = 0;
  uniform_byte_ = -1;
  if (background_.empty()) return;
  // The alpha byte counts too: all-zero pixels are uniform, but opaque black (0, 0, 0, 255) is not
  // and is restored by copying.
  const std::uint8_t first = background_[0];
  for (std::uint8_t b : background_) {
    if (b != first) return;
  }
  uniform_byte_ = first;
}

std::uint8_t* Surface::PixelsToDraw(int left, int top, int right, int bottom) {
  Rect r{std::max(left, 0), std::max(top, 0), std::min(right, width_), std::min(bottom, height_)};
  if (touched_all_ || r.left >= r.right || r.top >= r.bottom) return pixels_;
  for (int i = 0; i < touched_count_; ++i) {
    const Rect& t = touched_[i];
    if (t.left <= r.left && t.top <= r.top && t.right >= r.right && t.bottom >= r.bottom) return pixels_;
  }
  // With the list full, the new rectangle and the eight held become one bounding box, the only
  // entry left. It may cover pixels that were not drawn on, which costs extra copying but loses no
  // change.
  if (touched_count_ == kTouchedRects) {
    for (int i = 0; i < touched_count_; ++i) {
      r = Rect{std::min(r.left, touched_[i].left), std::min(r.top, touched_[i].top),
               std::max(r.right, touched_[i].right), std::max(r.bottom, touched_[i].bottom)};
    }
    touched_count_ = 0;
  }
  touched_[touched_count_++] = r;
  return pixels_;
}

void Surface::CopyBackground(const Rect& r) {
  const size_t row_bytes = static_cast<size_t>(r.right - r.left) * 4;
  // Whole rows are one block.
  const int rows = r.left == 0 && r.right == width_ ? 1 : r.bottom - r.top;
  // On a surface 100 pixels wide, rows 10 up to 20 in full are one block of 400 * 10 = 4,000
  // bytes; columns 5 up to 25 of them are ten blocks of 80.
  const size_t block_bytes = rows == 1 ? row_bytes * static_cast<size_t>(r.bottom - r.top) : row_bytes;
  for (int i = 0; i < rows; ++i) {
    const size_t offset = (static_cast<size_t>(r.top + i) * width_ + r.left) * 4;
    if (uniform_byte_ >= 0) {
      std::memset(pixels_ + offset, uniform_byte_, block_bytes);
    } else {
      std::memcpy(pixels_ + offset, background_.data() + offset, block_bytes);
    }
  }
}

void Surface::RestoreBackground(int left, int top, int right, int bottom) {
  if (background_.size() != static_cast<size_t>(width_) * height_ * 4) return;
  const Rect r{std::max(left, 0), std::max(top, 0), std::min(right, width_), std::min(bottom, height_)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (touched_all_) {
    CopyBackground(r);
    // Untouched from here only when all of it was restored.
    if (r.left == 0 && r.top == 0 && r.right == width_ && r.bottom == height_) {
      touched_all_ = false;
      touched_count_ = 0;
    }
    return;
  }
  // kept never passes i, so the list is compacted in place while it is read.
  int kept = 0;
  for (int i = 0; i < touched_count_; ++i) {
    const Rect t = touched_[i];
    const Rect both{std::max(t.left, r.left), std::max(t.top, r.top), std::min(t.right, r.right),
                    std::min(t.bottom, r.bottom)};
    if (both.left < both.right && both.top < both.bottom) CopyBackground(both);
    // A rectangle reaching outside the one restored stays touched, whole.
    const bool inside = t.left >= r.left && t.top >= r.top && t.right <= r.right && t.bottom <= r.bottom;
    // If t spans columns 0 to 50 and only 0 to 30 are restored, t is kept as it was; a later
    // restore copies 0 to 30 again rather than missing 30 to 50.
    if (!inside) touched_[kept++] = t;
  }
  touched_count_ = kept;
}

}  // namespace sim
