// Docking and undocking as the flight saw them: after each step every vessel's mate is compared with
// the one it had before, and a change becomes an event for the report ("Tanker-1 docked to Tanker-2").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/program/report_page.h"
#include "sim/session/simulation.h"

namespace sim {

class DockWatch {
 public:
  // Notes who is docked to whom at the start: a pair the scenario joins is no event.
  void Start(const Simulation& simulation);
  void AfterStep(const Simulation& simulation);
  // Kind "docking", one event for each pair joined or parted.
  const std::vector<FlightEvent>& events() const { return events_; }

 private:
  std::map<std::string, std::string> mates_;  // vessel -> its mate's name; "" when free
  std::vector<FlightEvent> events_;
};

}  // namespace sim
