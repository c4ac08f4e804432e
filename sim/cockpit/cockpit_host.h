// What the host does with a vessel's virtual cockpit: enter it, repaint its texture areas, draw its HUD
// and report clicks on its areas.
#pragma once

#include <memory>

#include "sim/cockpit/cockpit.h"
#include "sim/cockpit/hud.h"
#include "sim/gdi/surface.h"

namespace sim {

class Vessel;

// Whether a recorded flight is being replayed: the flight log knows, the cockpit host asks.
class ReplayState {
 public:
  virtual bool playback() const = 0;

 protected:
  ~ReplayState() = default;
};

class CockpitHost {
 public:
  // replay outlives the cockpit host.
  explicit CockpitHost(const ReplayState& replay);

  // Moves the pilot into vessel's cockpit position 0: every declaration is made anew by clbkLoadVC.
  void Enter(Vessel* vessel);
  // Leaves the cockpit of a vessel that is going away.
  void Forget(const Vessel* vessel);
  Vessel* focus() const { return cockpit_.vessel(); }
  const Cockpit& cockpit() const { return cockpit_; }
  Cockpit& cockpit() { return cockpit_; }

  // One frame: every texture area in redraw mode 1 restored (background mode 1) and repainted, then
  // the HUD drawn. Allocates nothing.
  void Frame();
  // A mouse event on a click area, reported when the area exists and takes the event (ClickArea::Takes;
  // during a replay only areas that ask for replayed events hear anything). Returns what the vessel
  // answered.
  bool Click(int id, int event);
  // The click area hit by the ray from the eye point through pixel (u, v) of the cockpit map (the
  // picture --png writes); 0 for none.
  int PickAt(double u, double v) const;
  int frames() const { return frames_; }
  const Surface& hud_surface() const { return hud_surface_; }

 private:
  Cockpit cockpit_;
  Surface hud_surface_;
  oapi::Sketchpad sketchpad_;
  HUDPAINTSPEC hud_spec_;
  const ReplayState& replay_;
  int frames_ = 0;
};

}  // namespace sim
