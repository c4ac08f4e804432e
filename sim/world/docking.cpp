#include "sim/world/docking.h"

#include <cmath>

#include "sim/world/rigid_body.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

const double kPi = 3.14159265358979323846;

Vec3 PortPosition(const Vessel& v) { return v.state.pos + v.state.rot * v.def.dock.pos; }
Vec3 PortDirection(const Vessel& v) { return Normalized(v.state.rot * v.def.dock.dir); }

bool IsFreePort(const Vessel& v) { return v.def.dock.defined && !v.docked_to; }

// Far-out cells are clamped together: they only cost extra comparisons, never a missed docking.
const double kCellSize = 2 * kDockRange;

std::int64_t Cell(double coordinate) {
  double c = std::floor(coordinate / kCellSize);
  const double kLimit = 1e15;
  return static_cast<std::int64_t>(c < -kLimit ? -kLimit : (c > kLimit ? kLimit : c));
}

// False for a port whose position is not finite: it cannot meet anything.
bool PortCells(const Vessel& v, detail::FreePort* port) {
  Vec3 p = PortPosition(v);
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  const double at[3] = {p.x, p.y, p.z};
  for (int axis = 0; axis < 3; ++axis) {
    port->cell[axis] = Cell(at[axis]);
    port->reach_lo[axis] = Cell(at[axis] - kDockRange);
    port->reach_hi[axis] = Cell(at[axis] + kDockRange);
  }
  return true;
}

bool SameCell(const std::int64_t (&a)[3], const std::int64_t (&b)[3]) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

std::uint64_t CellHash(const std::int64_t (&cell)[3]) {
  std::uint64_t h = static_cast<std::uint64_t>(cell[0]) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(cell[1]) * 0xC2B2AE3D27D4EB4Full ^
                    static_cast<std::uint64_t>(cell[2]) * 0x165667B19E3779F9ull;
  return h ^ (h >> 29);
}

}  // namespace

bool PortsMeet(const Vessel& a, const Vessel& b) {
  if (!a.def.dock.defined || !b.def.dock.defined) return false;
  Vec3 da = PortDirection(a), db = PortDirection(b);
  if (Length(da) == 0 || Length(db) == 0) return false;
  return Length(PortPosition(a) - PortPosition(b)) <= kDockRange &&
         Dot(da, db) <= -std::cos(kDockAngleDegrees * kPi / 180.0);
}

void Docking::DockMeetingPorts(const std::vector<std::unique_ptr<Vessel>>& vessels) {
  ports_.clear();
  for (std::size_t i = 0; i < vessels.size(); ++i) {
    Vessel* v = vessels[i].get();
    detail::FreePort port{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, i, v};
    if (IsFreePort(*v) && PortCells(*v, &port)) ports_.push_back(port);
  }
  if (ports_.size() < 2) return;
  // A hash table of at least twice as many buckets as ports: a lookup of an empty cell is one load.
  std::size_t buckets = 2;
  while (buckets < 2 * ports_.size()) buckets *= 2;
  const std::uint64_t mask = buckets - 1;
  heads_.assign(buckets, -1);
  next_.resize(ports_.size());
  for (std::size_t j = 0; j < ports_.size(); ++j) {
    std::int32_t& head = heads_[CellHash(ports_[j].cell) & mask];
    next_[j] = head;
    head = static_cast<std::int32_t>(j);
  }

  // In list order, so that who docks with whom does not depend on the grid: a port that meets
  // several takes the earliest. Any earlier port it meets has already docked, so it leads. A docking
  // moves only the two vessels it docks, so the cells of the ports still free stand.
  for (const detail::FreePort& port : ports_) {
    Vessel* v = port.vessel;
    if (v->docked_to) continue;
    const detail::FreePort* best = nullptr;
    for (std::int64_t x = port.reach_lo[0]; x <= port.reach_hi[0]; ++x) {
      for (std::int64_t y = port.reach_lo[1]; y <= port.reach_hi[1]; ++y) {
        for (std::int64_t z = port.reach_lo[2]; z <= port.reach_hi[2]; ++z) {
          const std::int64_t cell[3] = {x, y, z};
          for (std::int32_t j = heads_[CellHash(cell) & mask]; j >= 0; j = next_[static_cast<std::size_t>(j)]) {
            const detail::FreePort& other = ports_[static_cast<std::size_t>(j)];
            if (!SameCell(other.cell, cell) || other.vessel == v || other.vessel->docked_to ||
                (best && best->index < other.index)) {
              continue;
            }
            if (PortsMeet(*v, *other.vessel)) best = &other;
          }
        }
      }
    }
    if (best) detail::JoinPair(v, best->vessel);
  }
}

}  // namespace sim
