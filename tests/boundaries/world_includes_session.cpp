// Must not compile: sim/world lies below sim/session and cannot see it.
#include "sim/world/vessel.h"
#include "sim/session/simulation.h"
