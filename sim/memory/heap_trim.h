// Handing freed heap memory back to the system.
#pragma once

namespace sim {

// Gives back the pages that lie wholly in freed heap blocks (glibc keeps them otherwise, and a process's
// peak memory counts them while it holds them). Where the C library has no such call, nothing.
void ReturnFreedHeapPages();

}  // namespace sim
