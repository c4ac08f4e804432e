// Stopping a run from outside (SIGINT, SIGTERM; Ctrl+C or a console's close on Windows). Between the
// steps of a flight the first signal asks the run to end after the step it is in, so that its trace
// and recording are closed whole. Once the flight has ended, while its outputs are put in place, the
// first signal lets the output being written finish and no other start. While setting up (an open that
// waits for a FIFO's reader) and for a second signal the program ends at once with its one line,
// removing the temporary files of the outputs it was writing. A step that does not end within a second
// of the signal (a write blocked on a FIFO nobody reads), or an output not in place within
// kCommitSeconds, is ended the same way, so one signal always ends the program within a few seconds.
#pragma once

#include <string>

#include "sim/flight/run_options.h"

namespace sim {

constexpr unsigned kCommitSeconds = 3;

void InstallStopHandlers();
// The signal that asked the run to stop; 0 while none has.
int StopRequested();
// The signal's name for messages: "SIGINT", "SIGTERM".
const char* StopSignalName(int signal_number);

enum class StopPhase {
  kSetUp,       // nothing is written yet: every temporary file goes
  kFlying,      // a signal ends the run after the step
  kCommitting,  // the outputs after the flight: finished ones stay; when it cannot wait, every temporary goes
};
// Enters a phase; detail follows "veltrix-sim: stopped by SIGNAL" in the line said when a signal ends
// the program at once in it.
void SetStopPhase(StopPhase phase, const std::string& detail);
// The run has seen the stop and says so itself: no line from the handlers after this.
void StopHandled();

// What a run writes once its flight has ended, each named as the user asked for it, so that a signal
// then says which were not written.
enum class FlightOutput { kTrace, kRecording, kPipeFrames, kSave, kPictures, kReport, kJunit, kSummaryJson };
// The outputs options ask for, all still to be written; enters kCommitting.
void BeginCommit(const RunOptions& options);
// One of them is in place (or was not asked for).
void OutputWritten(FlightOutput output);
// "the save end.scn, the summary s.json", those not written yet; empty when none is left.
std::string OutputsNotWritten();

}  // namespace sim
