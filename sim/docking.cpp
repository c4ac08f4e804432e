#include "sim/docking.h"

#include <algorithm>
#include <cmath>

#include "sim/rigid_body.h"
#include "sim/vessel.h"

namespace sim {
namespace {

const double kPi = 3.14159265358979323846;

Vec3 PortPosition(const Vessel& v) { return v.state.pos + v.state.rot * v.def.dock.pos; }
Vec3 PortDirection(const Vessel& v) { return Normalized(v.state.rot * v.def.dock.dir); }

bool IsFreePort(const Vessel& v) { return v.def.dock.defined && !v.docked_to; }

// Far-out cells are clamped together: they only cost extra comparisons, never a missed docking.
std::int64_t Cell(double coordinate) {
  double c = std::floor(coordinate / kDockRange);
  const double kLimit = 1e15;
  return static_cast<std::int64_t>(c < -kLimit ? -kLimit : (c > kLimit ? kLimit : c));
}

// False for a port whose position is not finite: it cannot meet anything.
bool PortCell(const Vessel& v, std::int64_t (&cell)[3]) {
  Vec3 p = PortPosition(v);
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  cell[0] = Cell(p.x);
  cell[1] = Cell(p.y);
  cell[2] = Cell(p.z);
  return true;
}

bool CellLess(const detail::FreePort& p, const std::int64_t (&cell)[3]) {
  return std::lexicographical_compare(p.cell, p.cell + 3, cell, cell + 3);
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
    detail::FreePort port{{0, 0, 0}, i, v};
    if (IsFreePort(*v) && PortCell(*v, port.cell)) ports_.push_back(port);
  }
  if (ports_.size() < 2) return;
  std::sort(ports_.begin(), ports_.end(), [](const detail::FreePort& a, const detail::FreePort& b) {
    return std::lexicographical_compare(a.cell, a.cell + 3, b.cell, b.cell + 3);
  });

  // In list order, so that who docks with whom does not depend on the grid: a port that meets
  // several takes the earliest. Any earlier port it meets has already docked, so it leads.
  for (std::size_t i = 0; i < vessels.size(); ++i) {
    Vessel* v = vessels[i].get();
    std::int64_t cell[3];
    if (!IsFreePort(*v) || !PortCell(*v, cell)) continue;
    const detail::FreePort* best = nullptr;
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const std::int64_t first[3] = {cell[0] + dx, cell[1] + dy, cell[2] - 1};
        for (auto it = std::lower_bound(ports_.begin(), ports_.end(), first, CellLess);
             it != ports_.end() && it->cell[0] == first[0] && it->cell[1] == first[1] && it->cell[2] <= cell[2] + 1;
             ++it) {
          if (it->vessel == v || it->vessel->docked_to || (best && best->index < it->index)) continue;
          if (PortsMeet(*v, *it->vessel)) best = &*it;
        }
      }
    }
    if (best) detail::JoinPair(v, best->vessel);
  }
}

}  // namespace sim
