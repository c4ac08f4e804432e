// Which flights a suite holds: found under the paths given (flight files, and scenarios with their
// script beside them), in name order, and the share of them one shard of a CI matrix flies.
#pragma once

#include <string>
#include <vector>

#include "sim/suite/flight_file.h"

namespace sim {

// Every flight under the paths, each once, sorted by name. A path may be a flight file, a scenario
// (flown with the script of its name beside it, if any) or a folder, searched through. A scenario that
// a flight file names is flown by that file only. False (exit status 2) for a path that is missing or
// holds no flight, and for a flight file that cannot be read.
bool FindFlights(const std::vector<std::string>& paths, std::vector<SuiteFlight>* out, std::string* error);

// One shard of N: index 0..N-1.
struct Shard {
  int index = 0;
  int total = 1;
};

// "K/N" with 1 <= K <= N (the K-th of N shards); false with a message.
bool ParseShard(const std::string& text, Shard* out, std::string* error);
// GoogleTest's GTEST_SHARD_INDEX / GTEST_TOTAL_SHARDS or Bazel's TEST_SHARD_INDEX / TEST_TOTAL_SHARDS
// (0-based index); *found false when neither pair is set. A pair half set or out of range is an error.
// Bazel's TEST_SHARD_STATUS_FILE, when set, is touched to say that sharding is understood.
bool ShardFromEnvironment(Shard* out, bool* found, std::string* error);
// The flights of one shard: every N-th by name, so the shards together hold each flight once.
std::vector<SuiteFlight> TakeShard(const std::vector<SuiteFlight>& flights, const Shard& shard);

}  // namespace sim
