// Windows only: counts the fonts a loaded DLL makes and deletes through its gdi32 imports, by pointing
// the DLL's import table entries for CreateFontA and DeleteObject at counting wrappers.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <set>

namespace vxtest {

struct GdiFontCounts {
  std::set<HGDIOBJ> created;  // fonts made and not yet deleted are the ones still here
  int creates = 0;
  int deletes_of_created = 0;
};

// Patches module's imports; false when it imports neither function from gdi32.
bool CountFontsOf(HMODULE module, GdiFontCounts* counts);

}  // namespace vxtest

#endif
