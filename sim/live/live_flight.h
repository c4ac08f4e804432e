// The flight's side of the live page: the commands the page queued, applied between steps, and the
// pacing by the wall clock (real time x warp, or paused); its page one more observer of the flight.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "sim/flight/flight.h"
#include "sim/judge/expectations.h"
#include "sim/live/live_control.h"
#include "sim/live/live_page.h"
#include "sim/live/module_watch.h"

namespace sim {

class LiveDriver : public FlightHooks {
 public:
  // Adds the page and itself to flight; both outlive its Fly. control outlives the flight.
  LiveDriver(Flight* flight, LiveControl* control);

  bool BeforeStep(std::string* error) override;
  // The script's expectations, whose failures the page's event log shows as they are decided.
  void WatchExpectations(const ExpectationChecker* checker) { expectations_ = checker; }
  // The page asked to start again from the scenario: the flight ends as if stopped.
  bool EndRequested() const override { return reset_; }

 private:
  // Applies what is queued, answering each; true when any command changed what the page shows.
  bool Drain();
  // Notes each expectation failed since the last look on the page; true when there was one.
  bool NoteExpectations();
  // The answer's status (LiveAnswer); what it did, or why not, in live_->status.
  int Apply(const LiveCommand& command);
  int Click(double u, double v);
  int Save();
  int Record(bool start);
  // Reloads every module a vessel flies with from its file as it is now, each vessel carried over; a
  // recording goes on in a new one from there. What happened goes to the status and the event log; the
  // answer is 409 when no module was reloaded (each refused, or none to reload).
  int Reload();
  // With --reload: a module file rebuilt is reloaded. True when it was.
  bool WatchModules();
  void RebaseClock();
  void UpdateStatus();

  Flight& flight_;
  Simulation& simulation_;
  LiveControl* live_;
  LivePage page_;
  std::vector<ModuleWatch> watches_;  // with --reload, one a module file
  bool reset_ = false;
  const ExpectationChecker* expectations_ = nullptr;
  std::size_t expectations_seen_ = 0;  // of expectations_->decided()
  bool step_once_ = false;
  std::chrono::steady_clock::time_point wall_;  // the wall clock's time when simulation time was sim_
  double sim_ = 0;
};

}  // namespace sim
