// Text drawn on a surface for the host's own GDI.
#pragma once

#include "sim/gdi/native_dc.h"

namespace sim {

// Draws count characters with the context's font, colour and alignment at (x, y), the top of the
// text, clipped to the surface.
bool DrawText(NativeDc& dc, int x, int y, const char* text, int count);

}  // namespace sim
