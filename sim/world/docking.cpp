#include "sim/world/docking.h"

#include <algorithm>
#include <cmath>

#include "sim/world/angles.h"
#include "sim/world/rigid_body.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

Vec3 PortPosition(const Vessel& v) { return v.state().pos + v.state().rot * v.def().dock.pos; }
Vec3 PortDirection(const Vessel& v) { return Normalized(v.state().rot * v.def().dock.dir); }

bool IsFreePort(const Vessel& v) { return v.def().dock.defined && !v.docked_to(); }

// Position cells: a port in range of another lies in one of at most 8 cells around it (two an axis).
const double kCellSize = 2 * kDockRange;
// Unit directions within the docking angle of each other are at most this far apart as points; with a
// hair more for rounding. Direction cells are twice as wide, so again at most two an axis.
const double kDirReach = 2 * std::sin(kDockAngleDegrees * kPi / 360.0) * (1 + 1e-6) + 1e-12;
const double kDirCellSize = 2 * kDirReach;
// The same hair on positions: a distance rounded to kDockRange must not fall outside the cells looked at.
const double kPosReach = kDockRange * (1 + 1e-9);

// Far-out cells are clamped together: they only cost extra comparisons, never a missed docking.
std::int64_t Cell(double coordinate, double size) {
  double c = std::floor(coordinate / size);
  const double kLimit = 1e15;
  return static_cast<std::int64_t>(c < -kLimit ? -kLimit : (c > kLimit ? kLimit : c));
}

CellKey NearKey(Vec3 pos) { return CellKey{{Cell(pos.x, kCellSize), Cell(pos.y, kCellSize), Cell(pos.z, kCellSize)}}; }

CellKey GridKey(Vec3 pos, Vec3 dir) {
  return CellKey{{Cell(pos.x, kCellSize), Cell(pos.y, kCellSize), Cell(pos.z, kCellSize), Cell(dir.x, kDirCellSize),
                  Cell(dir.y, kDirCellSize), Cell(dir.z, kDirCellSize)}};
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Adds delta to the near count of the cell and its 26 neighbours that exist.
void AddNear(CellTable& grid, const CellKey& centre, std::int32_t delta) {
  for (std::int64_t x = -1; x <= 1; ++x) {
    for (std::int64_t y = -1; y <= 1; ++y) {
      for (std::int64_t z = -1; z <= 1; ++z) {
        std::int32_t id = grid.Find(CellKey{{centre.c[0] + x, centre.c[1] + y, centre.c[2] + z}});
        if (id >= 0) grid[id].nearby += delta;
      }
    }
  }
}

// A cell just made, with its first port: its count of ports around is theirs and its own, and each
// existing neighbour has one more around; one look at each neighbour does both.
void OpenNear(CellTable& grid, std::int32_t id) {
  const CellKey centre = grid[id].key;
  std::int32_t around = 0;
  for (std::int64_t x = -1; x <= 1; ++x) {
    for (std::int64_t y = -1; y <= 1; ++y) {
      for (std::int64_t z = -1; z <= 1; ++z) {
        if (x == 0 && y == 0 && z == 0) continue;
        std::int32_t other = grid.Find(CellKey{{centre.c[0] + x, centre.c[1] + y, centre.c[2] + z}});
        if (other < 0) continue;
        around += grid[other].count;
        ++grid[other].nearby;
      }
    }
  }
  grid[id].count = 1;
  grid[id].nearby = around + 1;
}

}  // namespace

double PortDistance(const Vessel& a, const Vessel& b) { return Length(PortPosition(a) - PortPosition(b)); }

bool PortsMeet(const Vessel& a, const Vessel& b) {
  if (!a.def().dock.defined || !b.def().dock.defined) return false;
  Vec3 da = PortDirection(a), db = PortDirection(b);
  if (Length(da) == 0 || Length(db) == 0) return false;
  return Length(PortPosition(a) - PortPosition(b)) <= kDockRange &&
         Dot(da, db) <= -std::cos(kDockAngleDegrees * kPi / 180.0);
}

void Docking::Place(std::size_t index, Vec3 pos, Vec3 dir) {
  detail::PortSlot& slot = slots_[index];
  const auto me = static_cast<std::int32_t>(index);
  CellKey near_key = NearKey(pos);
  if (slot.near_cell < 0 || !(near_grid_[slot.near_cell].key == near_key)) {
    if (slot.near_cell >= 0) Unplace(index);
    std::int32_t id = near_grid_.Find(near_key);
    if (id < 0) {
      id = near_grid_.Add(near_key);
      OpenNear(near_grid_, id);
    } else {
      ++near_grid_[id].count;
      AddNear(near_grid_, near_key, +1);
    }
    slot.near_cell = id;
  }
  CellKey key = GridKey(pos, dir);
  if (slot.cell < 0 || !(grid_[slot.cell].key == key)) {
    if (slot.cell >= 0) {  // off the old cell's list only
      GridCell& old = grid_[slot.cell];
      if (slot.prev >= 0)
        slots_[static_cast<std::size_t>(slot.prev)].next = slot.next;
      else
        old.head = slot.next;
      if (slot.next >= 0) slots_[static_cast<std::size_t>(slot.next)].prev = slot.prev;
      if (--old.count == 0) grid_.Erase(slot.cell);
    }
    std::int32_t id = grid_.Add(key);
    GridCell& cell = grid_[id];
    slot.prev = -1;
    slot.next = cell.head;
    if (cell.head >= 0) slots_[static_cast<std::size_t>(cell.head)].prev = me;
    cell.head = me;
    ++cell.count;
    slot.cell = id;
  }
  slot.placed = true;
  slot.pos = pos;
  slot.dir = dir;
  if (!slot.moved) {
    slot.moved = true;
    moved_.push_back(static_cast<std::uint32_t>(index));
  }
}

void Docking::Unplace(std::size_t index) {
  detail::PortSlot& slot = slots_[index];
  if (slot.near_cell >= 0) {
    CellKey near_key = near_grid_[slot.near_cell].key;
    AddNear(near_grid_, near_key, -1);
    if (--near_grid_[slot.near_cell].count == 0) near_grid_.Erase(slot.near_cell);
    slot.near_cell = -1;
  }
  if (slot.cell >= 0) {
    GridCell& cell = grid_[slot.cell];
    if (slot.prev >= 0)
      slots_[static_cast<std::size_t>(slot.prev)].next = slot.next;
    else
      cell.head = slot.next;
    if (slot.next >= 0) slots_[static_cast<std::size_t>(slot.next)].prev = slot.prev;
    if (--cell.count == 0) grid_.Erase(slot.cell);
    slot.cell = -1;
  }
  slot.prev = slot.next = -1;
  slot.placed = false;
}

void Docking::Resync(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t unchanged) {
  // From the first vessel that is not the one the slot was made for, every slot is made again: the
  // list changed there (a vessel destroyed or made), and the places after it moved.
  std::size_t same = std::min({unchanged, slots_.size(), vessels.size()});
  while (same < slots_.size() && same < vessels.size() && slots_[same].vessel == vessels[same]->serial()) ++same;
  for (std::size_t i = slots_.size(); i-- > same;) Unplace(i);
  slots_.resize(same);
  slots_.reserve(vessels.size());
  for (std::size_t i = same; i < vessels.size(); ++i) {
    slots_.emplace_back();
    slots_.back().vessel = vessels[i]->serial();
    vessels[i]->Wake();  // a resting vessel's port must be placed again, and the pass skips no one awake
  }
  // A port is in one cell of each grid: with room for every vessel's, a step allocates only for the
  // meetings of a crowd.
  near_grid_.Reserve(vessels.size());
  grid_.Reserve(vessels.size());
  moved_.reserve(vessels.size());
  meetings_.reserve(vessels.size());
  joined_.reserve(vessels.size() / 2);
}

void Docking::FindMeetings(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t index) {
  const detail::PortSlot& port = slots_[index];
  if (near_grid_[port.near_cell].nearby <= 1) return;  // alone among the cells a partner could be in
  std::int64_t lo[6], hi[6];
  const double at[6] = {port.pos.x, port.pos.y, port.pos.z, -port.dir.x, -port.dir.y, -port.dir.z};
  for (int axis = 0; axis < 6; ++axis) {
    const double reach = axis < 3 ? kPosReach : kDirReach, size = axis < 3 ? kCellSize : kDirCellSize;
    lo[axis] = Cell(at[axis] - reach, size);
    hi[axis] = Cell(at[axis] + reach, size);
  }
  const Vessel& v = *vessels[index];
  CellKey key;
  for (key.c[0] = lo[0]; key.c[0] <= hi[0]; ++key.c[0]) {
    for (key.c[1] = lo[1]; key.c[1] <= hi[1]; ++key.c[1]) {
      for (key.c[2] = lo[2]; key.c[2] <= hi[2]; ++key.c[2]) {
        for (key.c[3] = lo[3]; key.c[3] <= hi[3]; ++key.c[3]) {
          for (key.c[4] = lo[4]; key.c[4] <= hi[4]; ++key.c[4]) {
            for (key.c[5] = lo[5]; key.c[5] <= hi[5]; ++key.c[5]) {
              std::int32_t id = grid_.Find(key);
              if (id < 0) continue;
              for (std::int32_t j = grid_[id].head; j >= 0; j = slots_[static_cast<std::size_t>(j)].next) {
                const auto other = static_cast<std::size_t>(j);
                // Two moved ports find each other both ways: the earlier one keeps the meeting.
                if (other == index || (slots_[other].moved && other < index)) continue;
                if (!PortsMeet(v, *vessels[other])) continue;
                meetings_.emplace_back(static_cast<std::uint32_t>(std::min(index, other)),
                                       static_cast<std::uint32_t>(std::max(index, other)));
              }
            }
          }
        }
      }
    }
  }
}

void Docking::BeginStep(const std::vector<std::unique_ptr<Vessel>>& vessels, std::size_t unchanged) {
  if (slots_.size() != vessels.size() || unchanged < slots_.size()) Resync(vessels, unchanged);
  moved_.clear();
}

Docking::Port Docking::PortOf(const Vessel& v) {
  Port port;
  port.free = IsFreePort(v);
  if (port.free) port.pos = PortPosition(v), port.dir = PortDirection(v);
  return port;
}

void Docking::PlacePort(std::size_t i, const Port& port) {
  detail::PortSlot& slot = slots_[i];
  if (!port.free) {
    if (slot.placed) Unplace(i);
    return;
  }
  const Vec3 pos = port.pos, dir = port.dir;
  if (slot.placed && Same(pos, slot.pos) && Same(dir, slot.dir)) return;
  // A port that cannot meet anything stays out: not finite, or without a direction.
  if (!Finite(pos) || !Finite(dir) || Length(dir) == 0) {
    if (slot.placed) Unplace(i);
    return;
  }
  Place(i, pos, dir);
}

void Docking::Forget() {
  joined_.clear();
  if (slots_.empty()) return;
  for (std::size_t i = slots_.size(); i-- > 0;) Unplace(i);
  slots_.clear();
}

void Docking::FinishStep(const std::vector<std::unique_ptr<Vessel>>& vessels) {
  meetings_.clear();
  joined_.clear();
  for (std::uint32_t i : moved_) FindMeetings(vessels, i);
  for (std::uint32_t i : moved_) slots_[i].moved = false;
  if (meetings_.empty()) return;
  // In list order, so that who docks with whom does not depend on the grid: each port takes the earliest
  // free one it meets, and leads. Any earlier one it meets has docked already (with it or another).
  std::sort(meetings_.begin(), meetings_.end());
  for (auto [a, b] : meetings_) {
    Vessel* va = vessels[a].get();
    Vessel* vb = vessels[b].get();
    if (va->docked_to() || vb->docked_to()) continue;
    detail::JoinPair(va, vb);
    joined_.emplace_back(a, b);
    Unplace(a);
    Unplace(b);
  }
}

}  // namespace sim
