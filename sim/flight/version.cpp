#include "sim/flight/version.h"

namespace sim {

const char kVersion[] = VX_VERSION;

}  // namespace sim
