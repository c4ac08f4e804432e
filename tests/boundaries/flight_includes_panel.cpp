// Must not compile: the host reads the module's table of cockpit areas, and nothing else of the module.
#include "panel/cockpit_areas.h"
#include "panel/cockpit_panel.h"
