/*
 * Turns changes of docking mate between steps into events. Start fills seen_ with each vessel's
 * name and mate, and AfterStep compares the next snapshot with it entry by entry, appends to
 * events_ and updates the entry. The comparison goes by position, so a changed list of vessels
 * starts a new baseline.
 */
#include "sim/report/dock_watch.h"

#include "sim/world/vessel.h"

namespace sim {

void DockWatch::Take(const StepSnapshot& snapshot) {
  seen_.clear();
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const Vessel& vessel = snapshot.vessel(i);
    const Vessel* mate = vessel.docked_to();
    seen_.push_back(Seen{vessel.name(), mate ? mate->name() : std::string()});
  }
}

bool DockWatch::Start(const StepSnapshot& snapshot, std::string*) {
  Take(snapshot);
  return true;
}

bool DockWatch::AfterStep(const StepSnapshot& snapshot, std::string*) {
  static const std::string kNone;
  const std::size_t first_new = events_.size();
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const Vessel& vessel = snapshot.vessel(i);
    if (i >= seen_.size() || seen_[i].vessel != vessel.name()) {
      Take(snapshot);  // vessels came or went: take them as they are
      return true;
    }
    Seen& seen = seen_[i];
    const std::string& mate = vessel.docked_to() ? vessel.docked_to()->name() : kNone;
    if (mate == seen.mate) continue;
    const std::string now = mate;
    // Both sides of a pair change in one step: the one listed first tells it.
    bool told = false;
    // Only events added in this call count: if A's event came first, B finds its old or new mate A
    // there and stays silent.
    for (std::size_t k = first_new; k < events_.size(); ++k) {
      told = told || events_[k].vessel == seen.mate || events_[k].vessel == now;
    }
    if (!told && !seen.mate.empty()) {
      events_.push_back(FlightEvent{snapshot.time(), "docking", vessel.name(), "undocked from " + seen.mate});
    }
    if (!told && !now.empty()) {
      events_.push_back(FlightEvent{snapshot.time(), "docking", vessel.name(), "docked to " + now});
    }
    seen.mate = now;
  }
  // Vessels missing from the end of the list show only in the size.
  if (seen_.size() != snapshot.size()) Take(snapshot);
  return true;
}

}  // namespace sim
