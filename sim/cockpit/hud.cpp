#include "sim/cockpit/hud.h"

#include <algorithm>

#include "sim/world/vessel.h"

namespace sim {
namespace {
const std::uint8_t kHudGreen[4] = {0x40, 0xE0, 0x40, 0xFF};  // B, G, R, A

void Plot(Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) return;
  std::uint8_t* p = s.pixels() + (static_cast<std::size_t>(y) * s.width() + x) * 4;
  std::copy(kHudGreen, kHudGreen + 4, p);
}
}  // namespace

bool DrawDefaultHud(Vessel& vessel, int, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) {
  if (!skp || !skp->surface()) return false;
  Surface& s = *skp->surface();
  int cx = hps ? hps->CX : s.width() / 2;
  int cy = hps ? hps->CY : s.height() / 2;
  int arm = std::max(4, (hps ? hps->Markersize : 8));
  for (int d = -arm; d <= arm; ++d) {
    Plot(s, cx + d, cy);
    Plot(s, cx, cy + d);
  }
  // A bar along the bottom whose length shows the speed, 1 px per m/s.
  // Compared before the conversion: a speed beyond int, or not a number, has no int value.
  const double length = Length(vessel.state().vel);
  const int speed = length >= s.width() ? s.width() : (length > 0 ? static_cast<int>(length) : 0);
  for (int x = 0; x < speed; ++x) Plot(s, x, s.height() - 2);
  return true;
}

}  // namespace sim
