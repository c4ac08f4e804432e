// What a cockpit click did, in the words of the report: the display button or key it reached and what
// changed ("MFD 0 button 2 MOD; mode selection shown"), or the pump it switched. The host knows no
// names for the module's click areas; what the click changed names the control.
#pragma once

#include <string>

#include "sim/cockpit/mfd.h"
#include "sim/session/simulation.h"

namespace sim {

class ClickEffect {
 public:
  // Notes the displays and the focus vessel's pump before the click.
  explicit ClickEffect(Simulation& simulation);
  // What changed since: "no effect" when nothing did.
  std::string Describe(Simulation& simulation) const;

 private:
  Mfd displays_[MfdSet::kCount];
  std::string labels_[MfdSet::kCount][12];
  int pump_ = -1;  // -1: no focus vessel
};

}  // namespace sim
