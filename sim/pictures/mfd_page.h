// What a multi-function display's screen shows, drawn by the host as a picture for the cockpit view:
// the mode's name at the top and each button's label beside its button, buttons 0-5 down the left
// edge and 6-11 down the right; a display that is off shows nothing.
#pragma once

#include <memory>

#include "sim/cockpit/mfd.h"
#include "sim/gdi/surface.h"
#include "sim/pictures/raster.h"

namespace sim {

constexpr int kMfdPageSide = 256;

// The page of display `mfd` (0 or 1) as it is now, kMfdPageSide pixels square; plain black when the
// display is off or does not exist.
std::unique_ptr<Surface> RenderMfdPage(const MfdSet& mfds, int mfd);
// The same into a raster of kMfdPageSide pixels square that the caller keeps.
void PaintMfdPage(const MfdSet& mfds, int mfd, Raster* raster);

// The title line: the mode's name, or the selection page's.
std::string MfdPageTitle(const MfdSet& mfds, int mfd);

}  // namespace sim
