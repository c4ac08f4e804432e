// What a cockpit click did, in the words of the report: the display button or key it reached and what
// changed ("MFD 0 button 2 MOD; mode selection shown"), or the pump it switched. The host knows no
// names for the module's click areas; what the click changed names the control.
#pragma once

#include <string>

#include "sim/cockpit/cockpit_host.h"
#include "sim/cockpit/mfd.h"
#include "sim/flight/frame_pacer.h"
#include "sim/session/simulation.h"

namespace sim {

// The watch of every click the flight makes (Flight::Click).
class ClickEffect : public ClickWatch {
 public:
  ClickEffect(Simulation& simulation, FramePacer& pacer) : simulation_(simulation), pacer_(pacer) {}
  // Paints the cockpit, so the click meets it as it looks now whatever the frame rate, then notes the
  // displays and the focus vessel's pump.
  void Before() override;
  // What changed since: "no effect" when nothing did.
  std::string After() override;

 private:
  Simulation& simulation_;
  FramePacer& pacer_;
  Mfd displays_[MfdSet::kCount];
  std::string labels_[MfdSet::kCount][12];
  int pump_ = -1;  // -1: no focus vessel
};

}  // namespace sim
