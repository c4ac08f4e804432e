// Docking and undocking as the flight saw them. A step observer: after each step every vessel's mate is
// compared with the one it had before, and a change becomes an event for the report ("Tanker-1 docked
// to Tanker-2"). Vessels and mates are told apart by name, which a module reload keeps while it makes
// every vessel anew (at other addresses, or at one another vessel had). A step without a change costs a
// name comparison or two a vessel and allocates nothing.
#pragma once

#include <string>
#include <vector>

#include "sim/flight/step_observer.h"
#include "sim/report/report_page.h"

namespace sim {

class DockWatch : public StepObserver {
 public:
  // Notes who is docked to whom at the start: a pair the scenario joins is no event.
  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;
  // Kind "docking", one event for each pair joined or parted.
  const std::vector<FlightEvent>& events() const { return events_; }

 private:
  void Take(const StepSnapshot& snapshot);

  struct Seen {
    std::string vessel;
    std::string mate;  // empty when undocked; a name: the mate may be gone by the time it is undocked from
  };
  std::vector<Seen> seen_;  // in snapshot order
  std::vector<FlightEvent> events_;
};

}  // namespace sim
