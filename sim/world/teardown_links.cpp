/*
 * Records the links that are not returned, then uses that record and each vessel's own link to
 * clear whatever points at a vessel about to go. With A and B docked and C naming B, it holds B →
 * C.
 */
#include "sim/world/teardown_links.h"

#include "sim/world/vessel.h"

namespace sim {

TeardownLinks::TeardownLinks(const std::vector<std::unique_ptr<Vessel>>& vessels) {
  for (const auto& v : vessels) {
    if (v->docked_to() && v->docked_to()->docked_to() != v.get()) one_sided_.emplace(v->docked_to(), v.get());
  }
}

void TeardownLinks::Unlink(Vessel* vessel) {
  if (Vessel* mate = vessel->docked_to()) {
    if (mate->docked_to() == vessel) {
      mate->set_docked_to(nullptr);
    } else {
      auto [from, to] = one_sided_.equal_range(mate);
      for (auto it = from; it != to; ++it) {
        if (it->second == vessel) {
          // Otherwise a later Unlink of the mate would write to this vessel after its destruction.
          one_sided_.erase(it);
          break;
        }
      }
    }
  }
  auto [from, to] = one_sided_.equal_range(vessel);
  for (auto it = from; it != to; ++it) it->second->set_docked_to(nullptr);
  one_sided_.erase(from, to);
}

}  // namespace sim
