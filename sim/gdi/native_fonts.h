// Fonts of the host's own GDI. Every font is counted, so a test can see that each one made was freed.
#pragma once

#include <string>

namespace sim {

struct NativeFont {
  int height = 0;  // negative: character height in pixels; positive: cell height
  int weight = 400;
  std::string face;
};

struct FontStats {
  int created = 0;
  int deleted = 0;
  int live() const { return created - deleted; }
};

FontStats NativeFontStats();
// True for a font handle that exists and has not been deleted.
bool IsLiveFont(const void* font);
// A font made, counted and known live until freed.
NativeFont* MakeNativeFont(NativeFont font);
// Frees a live font; false for anything else (already freed, not a font).
bool FreeNativeFont(const void* font);

}  // namespace sim
