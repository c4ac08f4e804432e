// Grid cells by key in an open-addressing hash, for the docking broad phase. A cell keeps its id
// (its place in the pool) for as long as it exists, so that a port can hold on to its cell.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// Cell coordinates: three of position; for cells of position and direction, three more of direction.
struct CellKey {
  std::int64_t c[6] = {0, 0, 0, 0, 0, 0};
  bool operator==(const CellKey& o) const {
    return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2] && c[3] == o.c[3] && c[4] == o.c[4] && c[5] == o.c[5];
  }
};

struct GridCell {
  CellKey key;
  std::int32_t count = 0;   // ports in the cell
  std::int32_t nearby = 0;  // ports in the cell and its 26 neighbours (kept by the position grid)
  std::int32_t head = -1;   // first port of the cell's list (kept by the position-and-direction grid)
};

class CellTable {
 public:
  // The cell's id, or -1 when there is no such cell.
  std::int32_t Find(const CellKey& key) const;
  // The cell's id, made empty if there was none. Allocates only beyond the most cells ever held.
  std::int32_t Add(const CellKey& key);
  // Room for this many cells at once without allocating.
  void Reserve(std::size_t cells);
  // Forgets the cell; its id may be given to another.
  void Erase(std::int32_t id);
  void Clear();

  GridCell& operator[](std::int32_t id) { return cells_[static_cast<std::size_t>(id)]; }
  const GridCell& operator[](std::int32_t id) const { return cells_[static_cast<std::size_t>(id)]; }

 private:
  std::size_t Home(const CellKey& key) const;
  void Grow();

  std::vector<GridCell> cells_;  // the pool; erased ones are listed in free_
  std::vector<std::int32_t> free_;
  std::vector<std::int32_t> slots_;  // power-of-two size, -1 empty; at most half full
  std::size_t live_ = 0;
};

}  // namespace sim
