// Stopping a run from outside: the first SIGINT or SIGTERM (Ctrl+C, or a console's close on Windows)
// asks the run to end after the step it is in, so that its trace and recording are closed whole; a
// second one ends the program at once.
#pragma once

namespace sim {

void InstallStopHandlers();
// The signal that asked the run to stop; 0 while none has.
int StopRequested();
// The signal's name for messages: "SIGINT", "SIGTERM".
const char* StopSignalName(int signal_number);

}  // namespace sim
