// The device context of the host's own GDI: a surface and the drawing settings selected into it.
#pragma once

namespace sim {

class Surface;

struct NativeDc {
  Surface* surface = nullptr;
  void* font = nullptr;  // a NativeFont, or null for the stock font
  unsigned color = 0;    // 0x00BBGGRR
  unsigned align = 0;    // TA_LEFT
  int bk_mode = 2;       // OPAQUE
};

}  // namespace sim
