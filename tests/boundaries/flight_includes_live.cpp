// Must not compile: the flight lies below the live page (and the report and judges) and cannot see it.
#include "sim/flight/flight.h"
#include "sim/live/live_page.h"
