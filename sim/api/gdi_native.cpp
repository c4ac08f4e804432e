// The GDI subset for the native target: fonts, the text settings of a device context, and text.
// Every call accepts a null device context, as real GDI does.
#if !defined(_WIN32)

#include "sim/api/bodies.h"
#include "sim/gdi/native_dc.h"
#include "sim/gdi/native_fonts.h"
#include "sim/gdi/text_renderer.h"

namespace sim {
namespace {
NativeDc* Dc(HDC dc) { return reinterpret_cast<NativeDc*>(dc); }
}  // namespace

namespace body {

// The face, the height and the weight make the font; the rest of the arguments are the host's defaults.
HFONT CreateFontA(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR face) {
  NativeFont font;
  font.height = height;
  font.weight = weight;
  font.face = face ? face : "";
  return reinterpret_cast<HFONT>(MakeNativeFont(std::move(font)));
}

BOOL DeleteObject(HGDIOBJ obj) { return FreeNativeFont(obj) ? TRUE : FALSE; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc) return nullptr;
  HGDIOBJ previous = static_cast<HGDIOBJ>(Dc(dc)->font);
  Dc(dc)->font = obj;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  COLORREF previous = Dc(dc)->color;
  Dc(dc)->color = color;
  return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
  if (!dc) return GDI_ERROR;
  UINT previous = Dc(dc)->align;
  Dc(dc)->align = align;
  return previous;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc) return 0;
  int previous = Dc(dc)->bk_mode;
  Dc(dc)->bk_mode = mode;
  return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  if (!dc || !text || count < 0) return FALSE;
  return DrawText(*Dc(dc), x, y, text, count) ? TRUE : FALSE;
}

}  // namespace body
}  // namespace sim

#endif
