// The one message for memory the system refuses, whichever command or thread meets it: one line and
// status 1, never an abort.
#pragma once

namespace sim {

inline constexpr char kOutOfMemory[] = "out of memory: the program needed more than the system would give";

}  // namespace sim
