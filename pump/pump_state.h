// The pump's four states, stored as a plain int so that any value a scenario holds is kept as it is.
#pragma once

#include "host/platform.h"

enum PumpState {
  PUMP_LOCKED = 0,   // pipe in, at rest
  PUMP_READY = 1,    // pipe out, at rest
  PUMP_RETRACT = 2,  // pipe moving in
  PUMP_DEPLOY = 3    // pipe moving out
};

// Pipe travel per second of simulation time, as a fraction of the full stroke.
const double PUMP_PIPE_RATE = 0.15;
// Key code of the pump key.
const DWORD PUMP_KEY = 0x19;
