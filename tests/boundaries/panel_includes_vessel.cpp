// Must not compile: the cockpit panel is a part below the vessel class and cannot see it.
#include "panel/cockpit_panel.h"
#include "vessel/veltrix.h"
