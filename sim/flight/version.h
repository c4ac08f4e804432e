// The program's version, as the build gives it (the project version in CMakeLists.txt).
#pragma once

namespace sim {

extern const char kVersion[];

}  // namespace sim
