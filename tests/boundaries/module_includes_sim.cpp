// Must not compile: module code sees host/ and its own folders, never the substitute host.
#include "host/vessel_api.h"
#include "sim/session/simulation.h"
