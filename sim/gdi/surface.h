// Drawing surfaces: RGBA pixel buffers (DIB sections on Windows) with their unpainted texture kept,
// so that a texture area can be restored before each repaint.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

class Surface {
 public:
  Surface(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Row-major, top row first, 4 bytes a pixel in B, G, R, A order (the layout of a 32-bit DIB).
  // Writable pixels from here count as touching the whole surface; a writer that knows what it changes
  // asks PixelsToDraw instead, so that restoring the background copies back only that.
  std::uint8_t* pixels() {
    touched_all_ = true;
    return pixels_;
  }
  const std::uint8_t* pixels() const { return pixels_; }
  // The pixels, with the rectangle (clipped to the surface) noted as about to be drawn on.
  std::uint8_t* PixelsToDraw(int left, int top, int right, int bottom);
  // A pixel as a GDI colour value 0x00BBGGRR (alpha left out); 0 outside the surface.
  std::uint32_t Pixel(int x, int y) const;

  // Takes the current pixels as the unpainted texture.
  void KeepAsBackground();
  // Copies the unpainted texture back within the rectangle (clipped): only where something was drawn
  // since, the rest being the background still.
  void RestoreBackground(int left, int top, int right, int bottom);

  // Makes the device context draw within a rectangle of the surface, with (0, 0) at its top-left
  // corner, until the window is cleared: how a texture area is handed to its painter.
  void SetDrawWindow(int left, int top, int right, int bottom);
  void ClearDrawWindow();

  // The platform device context for GDI drawing on these pixels, made with the surface: an HDC with the
  // DIB section selected on Windows, else a NativeDc (sim/native_dc.h). Null on Windows when GDI failed.
  // Windows GDI may draw anywhere: handing out its context touches the whole surface.
  void* DeviceContext();

 private:
  struct Rect {
    int left, top, right, bottom;
  };
  void CopyBackground(const Rect& r);

  int width_;
  int height_;
  std::uint8_t* pixels_;  // owned; on Windows the DIB section's bits
  std::vector<std::uint8_t> background_;
  // The one value of every background byte (a blank HUD), else -1: restoring it is a write, not a copy.
  int uniform_byte_ = -1;
  // What was drawn on since the background was last restored there: a few rectangles, merged into
  // their bounding box when more come, or the whole surface.
  static constexpr int kTouchedRects = 8;
  Rect touched_[kTouchedRects];
  int touched_count_ = 0;
  bool touched_all_ = true;
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace sim
