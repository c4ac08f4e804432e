#include "sim/text_renderer.h"

namespace sim {

// Placeholder until the FreeType renderer lands: accepts the text without drawing glyphs.
bool DrawText(NativeDc&, int, int, const char*, int) { return true; }

}  // namespace sim
