// What the host has seen of its modules' entry routines.
#pragma once

#include "host/types.h"

namespace sim {

int InitLibCalls();
HINSTANCE LastAttachedModule();

}  // namespace sim
