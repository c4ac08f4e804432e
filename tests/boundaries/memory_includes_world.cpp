// Must not compile: the memory layer lies below sim/world and cannot see it.
#include "sim/memory/part_pool.h"
#include "sim/world/vessel.h"
