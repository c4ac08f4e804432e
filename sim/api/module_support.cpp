// The host's module support calls: the attach notification and the date conversion.
#include <cstdio>
#include <cstring>

#include "sim/api/bodies.h"
#include "sim/api/module_support.h"

namespace sim {
namespace {
int init_lib_calls = 0;
HINSTANCE last_attached = nullptr;
}  // namespace

int InitLibCalls() { return init_lib_calls; }
HINSTANCE LastAttachedModule() { return last_attached; }

namespace body {

void InitLib(HINSTANCE hModule) {
  ++init_lib_calls;
  last_attached = hModule;
}

// "Mmm dd yyyy" as yyyymmdd, so later dates compare greater; 0 for a text not in that form.
int Date2Int(char* date) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (!date || std::strlen(date) < 11) return 0;
  int month = 0;
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(date, kMonths + 3 * m, 3) == 0) month = m + 1;
  }
  int day = 0, year = 0;
  char tail = 0;
  if (month == 0 || std::sscanf(date + 3, "%2d %4d%c", &day, &year, &tail) != 2) return 0;
  if (day < 1 || day > 31 || year < 1) return 0;
  return year * 10000 + month * 100 + day;
}

}  // namespace body
}  // namespace sim
