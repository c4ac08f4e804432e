// Docking of free ports: two ports dock when they meet close enough, facing each other.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/world/cell_table.h"
#include "sim/world/vec.h"

namespace sim {

class Vessel;

const double kDockRange = 0.2;         // m, largest distance between the two ports' global positions
const double kDockAngleDegrees = 5.0;  // largest angle between one approach direction and the other's reverse

// True when the two vessels' ports, as the vessels stand now, are close enough and opposed enough to dock.
// Ignores whether the ports are free.
bool PortsMeet(const Vessel& a, const Vessel& b);
// The distance between the two vessels' ports as they stand now, m.
double PortDistance(const Vessel& a, const Vessel& b);

namespace detail {
// A vessel's place in the broad phase, by its place in the vessel list.
struct PortSlot {
  std::uint64_t vessel = 0;           // the vessel's serial: a new vessel at a freed address is not taken for the old
  bool placed = false;                // its port is free and in the grids, at pos and dir
  bool moved = false;                 // placed or moved this step
  Vec3 pos, dir;                      // global port position and unit approach direction as placed
  std::int32_t near_cell = -1;        // in the position grid
  std::int32_t cell = -1;             // in the position-and-direction grid
  std::int32_t prev = -1, next = -1;  // neighbours in that cell's list
};
}  // namespace detail

class Docking {
 public:
  // Docks free ports (defined, vessel not docked) that meet: in list order, each docks with the earliest
  // free port it meets, and leads the pair.
  //
  // The broad phase is kept between calls. Free ports sit in two grids: one of position cells twice
  // kDockRange wide, counting the ports around each cell, and one of position and approach direction,
  // listing the ports of each cell. A call recomputes each free port and updates the grids only for the
  // ports that moved; a port that did not move cannot meet another that did not either (that was
  // decided when the later of them last moved), so only moved ports look for partners, and only when
  // another port is in the cells around theirs. They look in the cells of opposite direction alone, so
  // a crowd facing one way costs linear in the crowd; a crowd that truly meets costs its meetings.
  // Allocates when the vessel list changed, and for more meetings in one step than there are vessels.
  //
  // In three parts, for a pass over the fleet that does more at each vessel: BeginStep, then PlacePort
  // for every vessel that may have moved since the last step, in any order, each once the vessel is where
  // the step leaves it, then FinishStep. The list's first `unchanged` vessels are known to be those of
  // the last call in the same places; from there on the slots are checked (by each vessel's serial)
  // and made again where the list changed, waking those vessels so that their ports are placed anew.
  void BeginStep(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t unchanged = 0);
  void PlacePort(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t index) {
    PlacePort(index, PortOf(*vessels[index]));
  }
  // The same in two halves: where a vessel's port stands, which reads that vessel alone (so many may be
  // found at once), then placing it.
  struct Port {
    bool free = false;  // defined, and the vessel not docked
    Vec3 pos, dir;      // global position and unit approach direction, when free
  };
  static Port PortOf(const Vessel& v);
  void PlacePort(std::size_t index, const Port& port);
  void FinishStep(const std::vector<std::unique_ptr<Vessel>>& vessels);
  // The pairs the last FinishStep docked, (leader, mate) by list index.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& joined() const { return joined_; }
  // Forgets every port, as for a fleet of one, whose port has nothing to meet; the next BeginStep
  // places every port afresh.
  void Clear() {
    if (!slots_.empty() || !joined_.empty()) Forget();
  }

 private:
  void Forget();
  void Resync(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t unchanged);
  void Place(std::size_t index, Vec3 pos, Vec3 dir);
  void Unplace(std::size_t index);
  void FindMeetings(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t index);

  std::vector<detail::PortSlot> slots_;  // one per vessel, in list order
  CellTable near_grid_;                  // position cells: count and nearby
  CellTable grid_;                       // position and direction cells: head of the port list
  std::vector<std::uint32_t> moved_;     // slots placed or moved this call
  std::vector<std::pair<std::uint32_t, std::uint32_t>> meetings_;  // (earlier, later) in list order
  std::vector<std::pair<std::uint32_t, std::uint32_t>> joined_;
};

}  // namespace sim
