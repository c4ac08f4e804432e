#include "panel/panel_fonts.h"

HFONT ModuleFonts[3] = {nullptr, nullptr, nullptr};

namespace {
HFONT MakeFont(int height, int weight, const char* face) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}
}  // namespace

void CreateModuleFonts() {
  // Negative heights ask for that character height in pixels.
  ModuleFonts[FONT_LABELS] = MakeFont(-10, 700, "Arial");
  ModuleFonts[FONT_READOUT] = MakeFont(-10, 400, "Courier New");
  ModuleFonts[FONT_PUMP_STATUS] = MakeFont(-8, 400, "Courier New");
}

void DeleteModuleFonts() {
  // A font that could not be made is null and deleted like the others.
  for (HFONT& font : ModuleFonts) {
    DeleteObject(font);
    font = nullptr;
  }
}
