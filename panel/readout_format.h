// Text of the propellant readout.
#pragma once

#include <cstddef>

// Writes mass with "%0.1f" into buf of size bytes (the readout's is 8). A mass whose text would not
// fit shows as a row of '#' filling the buffer instead, as an instrument shows a value off its scale.
void FormatPropellantMass(char* buf, std::size_t size, double mass);
