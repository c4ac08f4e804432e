#include "sim/memory/part_pool.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/alloc_tracker.h"

namespace {

// Thousands of slots across slabs of growing size: each aligned, none overlapping another, every one
// keeping what was written to it; a freed slot is the next handed out.
TEST(PartPoolTest, SlotsAcrossSlabsNeverOverlapAndFreedOnesComeBackFirst) {
  sim::SlabPool pool(40);  // slots of 48 bytes
  std::vector<unsigned char*> slots;
  for (int i = 0; i < 5000; ++i) {
    auto* p = static_cast<unsigned char*>(pool.Allocate(40));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    std::memset(p, i & 0xff, 40);
    slots.push_back(p);
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    for (int b = 0; b < 40; ++b) ASSERT_EQ(slots[i][b], i & 0xff) << "slot " << i << " byte " << b;
  }
  EXPECT_EQ(std::set<unsigned char*>(slots.begin(), slots.end()).size(), slots.size());
  pool.Free(slots[10], 40);
  pool.Free(slots[20], 40);
  if (sim::SlabPool::Pooling()) {
    EXPECT_EQ(pool.Allocate(40), slots[20]);
    EXPECT_EQ(pool.Allocate(40), slots[10]);
  } else {
    slots[20] = static_cast<unsigned char*>(pool.Allocate(40));
    slots[10] = static_cast<unsigned char*>(pool.Allocate(40));
  }
  void* bigger = pool.Allocate(64);  // a derived class bigger than the slot: the heap
  pool.Free(bigger, 64);
  for (unsigned char* p : slots) pool.Free(p, 40);
}

// A vessel's lists grow through every size class and past the biggest, keeping their elements.
TEST(PartPoolTest, ListsKeepTheirElementsAsTheyGrowThroughEverySizeClass) {
  sim::PartVector<std::uint32_t> a, b;
  for (std::uint32_t i = 0; i < 3000; ++i) {
    a.push_back(i);
    b.push_back(~i);  // grown alongside, so that their blocks interleave in the pools
  }
  for (std::uint32_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(a[i], i);
    ASSERT_EQ(b[i], ~i);
  }
  sim::PartVector<std::uint32_t> copy = a;
  a.clear();
  a.shrink_to_fit();
  EXPECT_EQ(copy.size(), 3000u);
  EXPECT_EQ(copy.back(), 2999u);
}

// A block from a pool counts as an allocation, so that a step that allocates from one is seen.
TEST(PartPoolTest, PooledBlocksCountAsAllocations) {
  { const sim::PartVector<double> warm(1); }  // the pool's first slab, made once
  sim::PartVector<double> list;
  const vxtest::AllocCounts before = vxtest::Allocations();
  list.push_back(1.0);
  const vxtest::AllocCounts grown = vxtest::Allocations();
  EXPECT_EQ(grown.news - before.news, 1u);
  sim::PartVector<double>().swap(list);
  EXPECT_EQ(vxtest::Allocations().deletes - grown.deletes, 1u);
}

}  // namespace
