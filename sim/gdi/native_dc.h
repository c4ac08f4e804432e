// The device context a surface hands out where there is no Windows GDI: the host's own GDI functions
// take an HDC that points at one of these and draw into its surface.
#pragma once

#include <climits>

namespace sim {

class Surface;

struct NativeDc {
  Surface* surface = nullptr;
  void* font = nullptr;  // the selected HFONT; null draws with the host's default font
  unsigned color = 0;    // text colour, 0x00BBGGRR
  unsigned align = 0;    // TA_* flags
  int bk_mode = 2;       // OPAQUE, as a fresh GDI context
  // Where (0, 0) of the caller's coordinates falls on the surface, and the rectangle drawing may touch
  // (right and bottom exclusive): a texture area's window while it is repainted.
  int origin_x = 0, origin_y = 0;
  int clip_left = 0, clip_top = 0, clip_right = INT_MAX, clip_bottom = INT_MAX;
};

}  // namespace sim
