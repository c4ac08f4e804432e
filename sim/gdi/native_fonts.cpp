/*
 * Keeps the addresses of live fonts in a set beside the created and deleted counts. A handle is
 * checked by looking its address up, without reading through it, so a pointer to something else is
 * simply not found.
 */
#include "sim/gdi/native_fonts.h"

#if !defined(_WIN32)

#include <set>
#include <utility>

namespace sim {
namespace {
std::set<const void*>& LiveFonts() {
  static std::set<const void*> fonts;
  return fonts;
}
FontStats stats;
}  // namespace

FontStats NativeFontStats() { return stats; }
bool IsLiveFont(const void* font) { return font && LiveFonts().count(font) != 0; }

NativeFont* MakeNativeFont(NativeFont font) {
  auto* made = new NativeFont(std::move(font));
  LiveFonts().insert(made);
  ++stats.created;
  return made;
}

bool FreeNativeFont(const void* font) {
  if (!IsLiveFont(font)) return false;
  LiveFonts().erase(font);
  ++stats.deleted;
  delete static_cast<const NativeFont*>(font);
  return true;
}

}  // namespace sim

#endif
