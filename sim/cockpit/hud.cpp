#include "sim/cockpit/hud.h"

#include <algorithm>

#include "sim/world/vessel.h"

namespace sim {
namespace {
const std::uint8_t kHudGreen[4] = {0x40, 0xE0, 0x40, 0xFF};  // B, G, R, A

// A run of pixels along a row or a column, noted as drawn on so the next frame restores just these.
// Ends in 64 bits and clipped: any centre and marker size a caller hands over stays exact.
void Line(Surface& s, long long x0, long long y0, long long x1, long long y1) {
  const int left = static_cast<int>(std::clamp<long long>(x0, 0, s.width()));
  const int right = static_cast<int>(std::clamp<long long>(x1 + 1, 0, s.width()));
  const int top = static_cast<int>(std::clamp<long long>(y0, 0, s.height()));
  const int bottom = static_cast<int>(std::clamp<long long>(y1 + 1, 0, s.height()));
  if (left >= right || top >= bottom) return;
  std::uint8_t* pixels = s.PixelsToDraw(left, top, right, bottom);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      std::copy(kHudGreen, kHudGreen + 4, pixels + (static_cast<std::size_t>(y) * s.width() + x) * 4);
    }
  }
}
}  // namespace

bool DrawDefaultHud(Vessel& vessel, int, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) {
  if (!skp || !skp->surface()) return false;
  Surface& s = *skp->surface();
  int cx = hps ? hps->CX : s.width() / 2;
  int cy = hps ? hps->CY : s.height() / 2;
  int arm = std::max(4, (hps ? hps->Markersize : 8));
  Line(s, static_cast<long long>(cx) - arm, cy, static_cast<long long>(cx) + arm, cy);
  Line(s, cx, static_cast<long long>(cy) - arm, cx, static_cast<long long>(cy) + arm);
  // A bar along the bottom whose length shows the speed, 1 px per m/s.
  // Compared before the conversion: a speed beyond int, or not a number, has no int value.
  const double length = Length(vessel.state().vel);
  const int speed = length >= s.width() ? s.width() : (length > 0 ? static_cast<int>(length) : 0);
  if (speed > 0) Line(s, 0, s.height() - 2, speed - 1, s.height() - 2);
  return true;
}

}  // namespace sim
