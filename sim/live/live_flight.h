// The flight's side of the live page: the commands the page queued, applied between steps, and the
// pacing by the wall clock (real time x warp, or paused); its page one more observer of the flight.
#pragma once

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "sim/flight/flight.h"
#include "sim/judge/expectations.h"
#include "sim/live/live_control.h"
#include "sim/live/live_page.h"
#include "sim/live/module_watch.h"
#include "sim/live/reflight.h"

namespace sim {

class LiveDriver : public FlightHooks {
 public:
  // Adds the page and itself to flight; both outlive its Fly. control outlives the flight.
  LiveDriver(Flight* flight, LiveControl* control);

  bool BeforeStep(std::string* error) override;
  // The script's expectations, whose results (held or failed) the page's event log shows as they are
  // decided.
  void WatchExpectations(const ExpectationChecker* checker) { expectations_ = checker; }
  // The page asked to start again from the scenario, or to fly on from a moment of the timeline
  // (LiveControl::fly_on): the flight ends as if stopped (Flight::RequestEnd).
  bool EndRequested() const { return reset_; }

  // The modules' bytes the flight began with, each by its name, in the fleet's order.
  static std::vector<ReloadedModule> ModulesOf(const Simulation& simulation);

 private:
  // Between two steps: what is due (commands, marks, expectations, module watches), then the wait for
  // the wall clock at this warp, or while paused.
  void Between();
  // Applies what is queued, answering each; true when any command changed what the page shows. Called
  // when the queue says a command waits (an atomic read; the lock only then).
  bool Drain();
  // Notes each expectation decided since the last look on the page; true when one failed (shown at
  // once; the others come with the next picture). Called when the checker has decided more.
  bool NoteExpectations();
  // The answer's status (LiveAnswer); what it did, or why not, in live_->status.
  int Apply(const LiveCommand& command);
  int Save();
  int Record(bool start);
  // Reloads every module a vessel flies with from its file as it is now, each vessel carried over; a
  // recording goes on in a new one from there. What happened goes to the status and the event log; the
  // answer is 409 when no module was reloaded (each refused, or none to reload).
  // again: the reload of an earlier flight flown again (its module bytes), when flying on from a moment.
  int Reload(const std::vector<ReloadedModule>* again = nullptr);
  std::string EndSegment();
  // A page input that changed the flight, kept for the timeline's second flights; past the bound on
  // what is kept, the timeline ends before it.
  void Log(const LiveCommand& command, std::vector<ReloadedModule> reload = {});
  // The script's events the flight has reached, as timeline marks; called when the flight's time
  // reaches next_mark_.
  void MarkScript();
  void Reset();
  // Flying on from a moment: the inputs logged before step i applied again.
  void ApplyLogged(long i);
  // The timeline's commands, and what the others may do while it shows a moment.
  int ShowTime(double t);
  int BackToLive();
  int FlyOnFromHere();
  const char* RefusedWhileShowing(LiveCommandKind kind) const;
  // With --reload (watches_ not empty): a module file rebuilt is reloaded. True when it was.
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
  bool free_ = false;   // the next step may skip Between when nothing is due (BeforeStep)
  long next_step_ = 0;  // the step about to be flown, from 1
  std::size_t script_marked_ = 0;
  double next_mark_ = -std::numeric_limits<double>::infinity();  // the time of script event script_marked_
  // The timeline: the page inputs so far and the modules' bytes at the start, what they take, how far
  // it reaches; the second flight (kept between looks, to fly on from where it is when it can), and the
  // step it shows.
  std::vector<PageInput> inputs_;
  std::vector<ReloadedModule> start_modules_;
  std::size_t input_bytes_ = 0;
  long reach_ = -1;  // the last step the timeline can show; -1: every step flown
  long catch_up_ = 0;
  std::size_t caught_up_ = 0;  // inputs_ applied again so far
  std::unique_ptr<Reflight> reflight_;
  int reflights_ = 0;
  long shown_step_ = -1;  // -1: the live flight is shown
  bool paused_before_ = false;
  bool page_recording_ = false;                 // the recording going on was begun from the page (not --record's)
  std::chrono::steady_clock::time_point wall_;  // the wall clock's time when simulation time was sim_
  double sim_ = 0;
};

}  // namespace sim
