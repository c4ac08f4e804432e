// Version query of the module support library: the support library's date, converted once.
#include "host/module_support.h"

DLLCLBK int GetModuleVersion() {
  static int version = 0;
  if (version == 0) {
    char date[] = "Aug 30 2010";
    version = Date2Int(date);
  }
  return version;
}
