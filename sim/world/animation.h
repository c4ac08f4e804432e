// Animations as the host keeps them: a state per animation, components that move mesh groups.
#pragma once

#include <memory>
#include <vector>

#include "host/transform.h"
#include "sim/memory/part_pool.h"
#include "sim/world/vec.h"

namespace sim {

struct AnimationComponent {
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  double state0 = 0;
  double state1 = 1;
  // The module's record, read each time the animation is applied: it outlives the vessel.
  const MGROUP_TRANSFORM* transform = nullptr;
  const AnimationComponent* parent = nullptr;
};

struct Animation {
  double state = 0;
  PartVector<std::unique_ptr<AnimationComponent>> components;
};

// How far a component has run at an animation state: 0 before state0, 1 after state1.
double ComponentFraction(const AnimationComponent& component, double state);

// The displacement a component gives its groups at an animation state (translations only).
Vec3 ComponentShift(const AnimationComponent& component, double state);

}  // namespace sim
