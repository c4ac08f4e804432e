// Docking of free ports: two ports dock when they meet close enough, facing each other.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/world/vec.h"

namespace sim {

class Vessel;

const double kDockRange = 0.2;         // m, largest distance between the two ports' global positions
const double kDockAngleDegrees = 5.0;  // largest angle between one approach direction and the other's reverse

// True when the two vessels' ports, as the vessels stand now, are close enough and opposed enough to dock.
// Ignores whether the ports are free.
bool PortsMeet(const Vessel& a, const Vessel& b);

namespace detail {
struct FreePort {
  std::int64_t cell[3];  // grid cell, twice kDockRange on a side
  std::int64_t reach_lo[3], reach_hi[3];  // the cells a port in range may be in: one or two an axis
  std::size_t index;     // in the vessel list
  Vessel* vessel;
};
}  // namespace detail

class Docking {
 public:
  // Docks free ports (defined, vessel not docked) that meet: in list order, each docks with the earliest
  // free port it meets, and leads the pair. Broad phase: ports are hashed by grid cells twice kDockRange
  // wide, so a port in range lies in one of at most 8 cells around each port; each is compared only
  // with the ports of those cells, and the cost is O(n) in the
  // free ports unless many crowd within a few tenths of a metre of each other. Allocates only when
  // more ports are free than ever before.
  void DockMeetingPorts(const std::vector<std::unique_ptr<Vessel>>& vessels);

 private:
  // All kept between steps for their capacity.
  std::vector<detail::FreePort> ports_;  // in list order
  std::vector<std::int32_t> heads_;      // first port of each hash bucket, -1 for none
  std::vector<std::int32_t> next_;       // next port in the same bucket, -1 for none
};

}  // namespace sim
