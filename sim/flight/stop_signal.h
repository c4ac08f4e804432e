// Stopping a run from outside (SIGINT, SIGTERM; Ctrl+C or a console's close on Windows). Between the
// steps of a flight the first signal asks the run to end after the step it is in, so that its trace
// and recording are closed whole. Everywhere else (setting up, an open that waits for a FIFO's
// reader, writing the saves, pictures and report) and for a second signal the program ends at once
// with its one line, removing the temporary files of whole outputs it was writing. A step that does
// not end within a second of the signal (a write blocked on a FIFO nobody reads) is ended the same
// way, so one signal always ends the program within a second.
#pragma once

#include <string>

namespace sim {

void InstallStopHandlers();
// The signal that asked the run to stop; 0 while none has.
int StopRequested();
// The signal's name for messages: "SIGINT", "SIGTERM".
const char* StopSignalName(int signal_number);

enum class StopPhase {
  kSetUp,    // nothing is written yet: every temporary file goes
  kFlying,   // a signal ends the run after the step
  kWriting,  // the outputs after the flight: finished ones stay, unfinished ones go
};
// Enters a phase; detail follows "veltrix-sim: stopped by SIGNAL" in the line said when a signal ends
// the program at once in it.
void SetStopPhase(StopPhase phase, const std::string& detail);
// The run has seen the stop and says so itself: no line from the handlers after this.
void StopHandled();

}  // namespace sim
