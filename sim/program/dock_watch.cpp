/*
 * Compares each vessel's mate, by name, with the one held in mates_ and logs a difference as an
 * event; Start has to run before the first AfterStep, or pairs joined from the beginning would
 * count as new.
 */
#include "sim/program/dock_watch.h"

#include <set>

namespace sim {
namespace {

std::string MateOf(const Vessel& vessel) { return vessel.docked_to ? vessel.docked_to->name() : std::string(); }

}  // namespace

void DockWatch::Start(const Simulation& simulation) {
  mates_.clear();
  for (const auto& vessel : simulation.vessels()) mates_[vessel->name()] = MateOf(*vessel);
}

void DockWatch::AfterStep(const Simulation& simulation) {
  std::set<std::string> told;  // both sides of a pair change together: one event for the two
  for (const auto& vessel : simulation.vessels()) {
    std::string& was = mates_[vessel->name()];
    const std::string now = MateOf(*vessel);
    if (now == was) continue;
    if (!told.count(vessel->name())) {
      // A vessel that swaps mates within one step gives two events, the parting first.
      if (!was.empty()) {
        events_.push_back(FlightEvent{simulation.time(), "docking", vessel->name(), "undocked from " + was});
        told.insert(was);
      }
      if (!now.empty()) {
        events_.push_back(FlightEvent{simulation.time(), "docking", vessel->name(), "docked to " + now});
        told.insert(now);
      }
    }
    was = now;
  }
}

}  // namespace sim
