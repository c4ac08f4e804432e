// Docking links cleared as a fleet is torn down vessel by vessel, without searching the fleet each time.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace sim {

class Vessel;

class TeardownLinks {
 public:
  // Finds, once, the links that are one-sided (a scenario can give two vessels the same mate); every
  // other link to a vessel is its mate's, reached through the vessel's own.
  explicit TeardownLinks(const std::vector<std::unique_ptr<Vessel>>& vessels);

  // Clears every link to the vessel and forgets its own, so that it can be destroyed with nothing
  // pointing at it. Constant time for a vessel no one-sided link names.
  void Unlink(Vessel* vessel);

 private:
  std::unordered_multimap<const Vessel*, Vessel*> one_sided_;  // mate named → vessel naming it
};

}  // namespace sim
