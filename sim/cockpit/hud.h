// The head-up display: the host's drawing surface for it and the default HUD every vessel gets.
#pragma once

#include "host/types.h"
#include "sim/gdi/surface.h"

namespace oapi {
class Sketchpad {
 public:
  explicit Sketchpad(sim::Surface* surface) : surface_(surface) {}
  sim::Surface* surface() const { return surface_; }

 private:
  sim::Surface* surface_;
};
}  // namespace oapi

namespace sim {

class Vessel;

// Draws the host's HUD (centre marker and a velocity readout bar) for a vessel; false when there is
// nothing to draw on.
bool DrawDefaultHud(Vessel& vessel, int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp);

}  // namespace sim
