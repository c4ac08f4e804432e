// Must not compile: sim/world lies below sim/session and cannot see it.
#include "sim/session/simulation.h"
#include "sim/world/vessel.h"
