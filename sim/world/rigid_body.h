// Mass properties of a free vessel or a docked pair, and the bookkeeping that keeps a pair rigid.
#pragma once

#include "sim/world/lone_body.h"
#include "sim/world/vec.h"

namespace sim {

class Vessel;

namespace detail {

// A body as the integrator sees it, in the frame of its reference vessel (the pair's leader).
struct Body {
  double mass = 0;        // kg
  Vec3 com;               // centre of mass, m from the reference vessel's centre
  Mat3 inertia;           // about com, kg m²
  Mat3 inverse;           // of inertia, when can_turn
  bool can_turn = false;  // false without mass or PMI on some axis: torque is ignored, the spin kept
};

// A lone vessel's body in the general form.
Body SingleBody(const LoneBody& lone);
// The pair as one body, from the leader's captured link.
Body PairBody(const Vessel& leader, const Vessel& mate);

// Sets the mate's pose and motion from the leader's through the leader's link.
void PlaceMate(const Vessel& leader, Vessel* mate);

// Docks two vessels as they are now: docked_to both ways, the link captured from their current poses
// with `leader` as the reference, and one shared motion that keeps their linear and angular momentum.
void JoinPair(Vessel* leader, Vessel* mate);

// The vessel's mate when the docking is mutual; null otherwise (a one-sided link moves nothing).
Vessel* PairedMate(const Vessel& vessel);

}  // namespace detail
}  // namespace sim
