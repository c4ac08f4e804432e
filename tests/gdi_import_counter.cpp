/*
 * Redirects one module's font calls to wrappers that count and then use the real GDI functions.
 * CountFontsOf walks the module's import table in memory, patches the matching slots and publishes
 * the caller's counts through counts_now. The wrappers update that structure on later calls, so it
 * must stay alive as long as the module may call them.
 */
#include "tests/gdi_import_counter.h"

#if defined(_WIN32)

#include <cstring>

namespace vxtest {
namespace {

GdiFontCounts* counts_now = nullptr;

HFONT WINAPI CountingCreateFontA(int h, int w, int e, int o, int weight, DWORD i, DWORD u, DWORD s, DWORD c, DWORD op,
                                 DWORD cp, DWORD q, DWORD pf, LPCSTR face) {
  HFONT font = CreateFontA(h, w, e, o, weight, i, u, s, c, op, cp, q, pf, face);
  if (counts_now) {
    ++counts_now->creates;
    counts_now->created.insert(font);
  }
  return font;
}

BOOL WINAPI CountingDeleteObject(HGDIOBJ obj) {
  // The module deletes other GDI objects through this function too; erase returns 0 for a handle
  // not recorded here, so those go uncounted.
  if (counts_now && counts_now->created.erase(obj)) ++counts_now->deletes_of_created;
  return DeleteObject(obj);
}

void Patch(ULONG_PTR* slot, void* function) {
  DWORD old = 0;
  // The page holding the import slots may be read-only, so it is made writable for the store and
  // then given back its old protection.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = reinterpret_cast<ULONG_PTR>(function);
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

bool CountFontsOf(HMODULE module, GdiFontCounts* counts) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return false;
  int patched = 0;
  for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
    if (_stricmp(reinterpret_cast<const char*>(base + imp->Name), "gdi32.dll") != 0) continue;
    // The loader overwrites FirstThunk with function addresses, so the names come from
    // OriginalFirstThunk, and the two arrays are walked in step.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* name = reinterpret_cast<const char*>(
          reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      if (std::strcmp(name, "CreateFontA") == 0) {
        Patch(&slots->u1.Function, reinterpret_cast<void*>(&CountingCreateFontA));
        ++patched;
      } else if (std::strcmp(name, "DeleteObject") == 0) {
        Patch(&slots->u1.Function, reinterpret_cast<void*>(&CountingDeleteObject));
        ++patched;
      }
    }
  }
  counts_now = counts;
  // True only when exactly two slots were patched; with a single match the result is false, though
  // that slot stays redirected.
  return patched == 2;
}

}  // namespace vxtest

#endif
