/*
 * Finds, adds and erases grid cells through a table of slots that hold ids into a pool, with
 * linear probing from a key's home slot. Ids stay the same when the table grows or the pool moves,
 * but a reference to a cell may not outlive the next Add.
 */
#include "sim/world/cell_table.h"

namespace sim {

std::size_t CellTable::Home(const CellKey& key) const {
  const std::uint64_t kMix[6] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                 0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull};
  std::uint64_t h = 0;
  for (int i = 0; i < 6; ++i) h ^= static_cast<std::uint64_t>(key.c[i]) * kMix[i];
  // The mask keeps only the low bits, so higher ones are folded into them first.
  h ^= h >> 29;
  return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

std::int32_t CellTable::Find(const CellKey& key) const {
  // Also covers a table that has no slots yet, for which the mask would be meaningless.
  if (live_ == 0) return -1;
  const std::size_t mask = slots_.size() - 1;
  // The search ends because at least half of the slots are empty.
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    std::int32_t id = slots_[i];
    if (id < 0) return -1;
    if (cells_[static_cast<std::size_t>(id)].key == key) return id;
  }
}

std::int32_t CellTable::Add(const CellKey& key) {
  if (std::int32_t id = Find(key); id >= 0) return id;
  // Grows before the home slot is worked out, since that depends on the size: 64 slots take 32
  // cells, and the 33rd doubles them.
  if (2 * (live_ + 1) > slots_.size()) Grow();
  std::int32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
    cells_[static_cast<std::size_t>(id)] = GridCell{key};
  } else {
    id = static_cast<std::int32_t>(cells_.size());
    cells_.push_back(GridCell{key});
    if (free_.capacity() < cells_.size()) free_.reserve(cells_.capacity());  // erasing never allocates
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i] >= 0) i = (i + 1) & mask;
  slots_[i] = id;
  ++live_;
  return id;
}

// The id must belong to a live cell, since the search for its slot stops only there.
void CellTable::Erase(std::int32_t id) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(cells_[static_cast<std::size_t>(id)].key);
  while (slots_[i] != id) i = (i + 1) & mask;
  // Backward-shift deletion: later entries of the probe run move up, so no tombstones pile up.
  for (std::size_t j = (i + 1) & mask; slots_[j] >= 0; j = (j + 1) & mask) {
    std::size_t home = Home(cells_[static_cast<std::size_t>(slots_[j])].key);
    // An entry stays if its home lies after the hole and no later than its own slot, counted
    // around the end. With the hole at 5, an entry at 7 with home 6 stays; with home 5 it must
    // move, or Find would stop at the hole.
    bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = -1;
  free_.push_back(id);
  --live_;
}

void CellTable::Reserve(std::size_t cells) {
  cells_.reserve(cells);
  free_.reserve(cells_.capacity());
  while (slots_.size() < 2 * cells) Grow();
}

void CellTable::Clear() {
  // The slots keep their number, so refilling to the same size needs no growth.
  slots_.assign(slots_.size(), -1);
  cells_.clear();
  free_.clear();
  live_ = 0;
}

void CellTable::Grow() {
  std::vector<std::int32_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), -1);
  const std::size_t mask = slots_.size() - 1;
  // Each home depends on the mask, so live ids are placed anew; their keys are known to differ and
  // need no comparison.
  for (std::int32_t id : old) {
    if (id < 0) continue;
    std::size_t i = Home(cells_[static_cast<std::size_t>(id)].key);
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = id;
  }
}

}  // namespace sim
