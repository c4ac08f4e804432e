// What the host keeps about a docked pair so that it moves as one body.
#pragma once

#include "sim/world/vec.h"

namespace sim {

class Vessel;

// Captured on both vessels when they dock (or when a loaded pair first steps). Only the leader's
// rot and offset are used: the mate's pose follows from the leader's through them.
struct DockLink {
  const Vessel* mate = nullptr;  // the vessel this was captured with; stale once docked_to differs
  bool leader = false;
  Mat3 rot;     // mate frame to this vessel's frame
  Vec3 offset;  // the mate's centre in this vessel's frame, m
};

}  // namespace sim
