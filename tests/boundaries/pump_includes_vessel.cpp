// Must not compile: the pump is a part below the vessel class and cannot see it.
#include "pump/pump.h"
#include "vessel/veltrix.h"
