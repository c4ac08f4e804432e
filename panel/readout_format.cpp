/*
 * Prints the mass, then overwrites a cut-off or failed result with '#'.
 */
#include "panel/readout_format.h"

#include <cstdio>

void FormatPropellantMass(char* buf, std::size_t size, double mass) {
  if (size == 0) return;
  int n = std::snprintf(buf, size, "%0.1f", mass);
  // With size 8, 99999.9 (7 characters) fits; 100000.0 (8) leaves no room for the terminator.
  if (n >= 0 && static_cast<std::size_t>(n) < size) return;
  for (std::size_t i = 0; i + 1 < size; ++i) buf[i] = '#';
  buf[size - 1] = '\0';
}
