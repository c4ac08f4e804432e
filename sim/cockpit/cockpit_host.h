// What the host does with a vessel's virtual cockpit: enter it, repaint its texture areas, draw its HUD
// and report clicks on its areas.
#pragma once

#include <memory>
#include <string>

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

// Why a click did not reach the vessel.
enum class ClickRefusal {
  kNone,         // it did
  kNoCockpit,    // no vessel has the focus, or its module has no cockpit to hear it
  kNoArea,       // the cockpit declares no such area
  kNotTaken,     // the area does not take that event (ClickArea::Takes)
  kNotOnReplay,  // during a replay, an area that does not ask for replayed events
};

// What became of one click.
struct ClickOutcome {
  int area = 0;
  int event = 0;
  ClickRefusal refusal = ClickRefusal::kNone;
  int mask = 0;           // the area's mouse mask, when the cockpit has the area
  bool answered = false;  // what the vessel answered, when it heard the click
  std::string changed;    // when it heard it: what changed, as the watch tells ("" without one)
  bool taken() const { return refusal == ClickRefusal::kNone; }
};

// What a click may change that the caller sees and the cockpit does not (the displays, the craft's own
// state): Before just before the vessel hears the click, After just after.
class ClickWatch {
 public:
  virtual void Before() = 0;
  virtual std::string After() = 0;

 protected:
  ~ClickWatch() = default;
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
  // A mouse event on click area id of the focus vessel's cockpit: the one path of every click (a
  // script's, the live page's). The vessel hears it when the area exists and takes the event
  // (ClickArea::Takes; during a replay only areas that ask for replayed events hear anything); the
  // watch, when given, notes around it what changed.
  ClickOutcome Click(int id, int event, ClickWatch* watch = nullptr);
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
