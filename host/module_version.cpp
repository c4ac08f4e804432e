// Version query of the module support library: the support library's date, converted once and kept.
#include "host/module_support.h"

DLLCLBK int GetModuleVersion() {
  static bool converted = false;
  static int version = 0;
  if (!converted) {
    char date[] = "Aug 30 2010";
    version = Date2Int(date);
    converted = true;
  }
  return version;
}
