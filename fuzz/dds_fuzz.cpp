// Feeds arbitrary bytes to the DDS texture reader; any crash, hang or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/gdi/dds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::unique_ptr<sim::Surface> surface = sim::ParseDds(bytes, &why);
  if (surface) {
    // A texture it takes is as the header says: 1..4096 pixels a side, its pixels all in the file.
    const int w = surface->width(), h = surface->height();
    if (w < 1 || h < 1 || w > 4096 || h > 4096 || !surface->pixels()) __builtin_trap();
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 > size) __builtin_trap();
    volatile std::uint8_t last = surface->pixels()[static_cast<std::size_t>(w) * h * 4 - 1];
    (void)last;
  } else if (why.empty()) {
    __builtin_trap();
  }
  return 0;
}
