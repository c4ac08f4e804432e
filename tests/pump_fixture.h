// A host session with one VELTRIX and verbs in the pump's own words.
#pragma once

#include "tests/host_fixture.h"

namespace vxtest {

class PumpFixture : public HostFixture {
 protected:
  // A craft created through the whole lifecycle, from scenario lines when given.
  void SetUpCraft(const std::vector<std::string>& lines = {}) {
    vessel_ = CreateVessel("Tanker-1", lines);
    ASSERT_NE(vessel_, nullptr);
  }
  VELTRIX& craft() { return Craft(vessel_); }
  int PressPumpKey() { return Sim().PressKey(vessel_, 25, true); }
  void Step(double dt) { Sim().Step(dt); }
  int state() { return craft().pumpState; }
  double pos() { return craft().pipePos; }
  double anim() { return vessel_->animations.at(0).state; }
  // The events the craft recorded, as "TYPE/TEXT".
  std::vector<std::string> Events() const {
    std::vector<std::string> texts;
    for (const sim::RecordedEvent& e : sim_->event_log()) texts.push_back(e.type + "/" + e.text);
    return texts;
  }

  sim::Vessel* vessel_ = nullptr;
};

}  // namespace vxtest
