// The GDI subset for the native target: fonts, the text settings of a device context, and text.
// Every call accepts a null device context, as real GDI does.
#if !defined(_WIN32)

#include <set>
#include <string>

#include "host/gdi_native.h"
#include "sim/gdi/native_dc.h"
#include "sim/gdi/native_fonts.h"
#include "sim/session/simulation.h"
#include "sim/gdi/text_renderer.h"

namespace sim {
namespace {
std::set<const void*>& LiveFonts() {
  static std::set<const void*> fonts;
  return fonts;
}
FontStats stats;

NativeDc* Dc(HDC dc) { return reinterpret_cast<NativeDc*>(dc); }

template <typename... Args>
void Trace(const char* function, const Args&... args) {
  if (Simulation* s = Simulation::Current()) s->trace().Record(function, args...);
}
}  // namespace

FontStats NativeFontStats() { return stats; }
bool IsLiveFont(const void* font) { return font && LiveFonts().count(font) != 0; }

}  // namespace sim

using sim::Dc;
using sim::Trace;

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face) {
  if (sim::Simulation* s = sim::Simulation::Current()) {
    s->trace().Record("CreateFontA", height, width, escapement, orientation, weight, italic, underline, strike_out,
                      charset, out_precision, clip_precision, quality, pitch_and_family, face);
    if (s->faults().font_create_fails) return nullptr;
  }
  auto* font = new sim::NativeFont;
  font->height = height;
  font->weight = weight;
  font->face = face ? face : "";
  sim::LiveFonts().insert(font);
  ++sim::stats.created;
  return reinterpret_cast<HFONT>(font);
}

BOOL DeleteObject(HGDIOBJ obj) {
  if (sim::Simulation* s = sim::Simulation::Current()) s->trace().Record("DeleteObject", static_cast<const void*>(obj));
  if (!sim::IsLiveFont(obj)) return FALSE;
  sim::LiveFonts().erase(obj);
  ++sim::stats.deleted;
  delete reinterpret_cast<sim::NativeFont*>(obj);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  Trace("SelectObject", static_cast<const void*>(dc), static_cast<const void*>(obj));
  if (!dc) return nullptr;
  HGDIOBJ previous = static_cast<HGDIOBJ>(Dc(dc)->font);
  Dc(dc)->font = obj;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  Trace("SetTextColor", static_cast<const void*>(dc), color);
  if (!dc) return CLR_INVALID;
  COLORREF previous = Dc(dc)->color;
  Dc(dc)->color = color;
  return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
  Trace("SetTextAlign", static_cast<const void*>(dc), align);
  if (!dc) return GDI_ERROR;
  UINT previous = Dc(dc)->align;
  Dc(dc)->align = align;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  Trace("SetBkMode", static_cast<const void*>(dc), mode);
  if (!dc) return 0;
  int previous = Dc(dc)->bk_mode;
  Dc(dc)->bk_mode = mode;
  return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  sim::Simulation* s = sim::Simulation::Current();
  if (s && s->trace().enabled()) {
    // Only count characters are the text's: it need not end there.
    std::string shown = text && count > 0 ? std::string(text, static_cast<std::size_t>(count)) : std::string();
    s->trace().Record("TextOutA", static_cast<const void*>(dc), x, y, shown.c_str(), count);
  }
  if (!dc || !text || count < 0) return FALSE;
  return sim::DrawText(*Dc(dc), x, y, text, count) ? TRUE : FALSE;
}

#endif
