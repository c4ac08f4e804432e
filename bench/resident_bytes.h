// The process's resident memory, for the benchmarks that report what a piece of work keeps.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace vxbench {

// Resident bytes of the process now (Linux's /proc/self/statm); 0 when it cannot be read.
inline double ResidentBytes() {
  long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace vxbench
