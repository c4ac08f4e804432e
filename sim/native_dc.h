// The device context a surface hands out where there is no Windows GDI: the host's own GDI functions
// take an HDC that points at one of these and draw into its surface.
#pragma once

namespace sim {

class Surface;

struct NativeDc {
  Surface* surface = nullptr;
  void* font = nullptr;    // the selected HFONT; null draws with the host's default font
  unsigned color = 0;      // text colour, 0x00BBGGRR
  unsigned align = 0;      // TA_* flags
  int bk_mode = 2;         // OPAQUE, as a fresh GDI context
};

}  // namespace sim
