/*
 * Works out how far an animation component has run and how far it shifts its groups, and takes the
 * components' storage from a pool shared by the type.
 */
#include "sim/world/animation.h"

#include <algorithm>

namespace sim {

void* AnimationComponent::operator new(std::size_t size) { return PartPool<AnimationComponent>().Allocate(size); }
void AnimationComponent::operator delete(void* p, std::size_t size) { PartPool<AnimationComponent>().Free(p, size); }

double ComponentFraction(const AnimationComponent& component, double state) {
  double span = component.state1 - component.state0;
  // With equal ends the component is a switch that is fully on from state1, and the division by
  // zero is avoided.
  if (span == 0) return state >= component.state1 ? 1.0 : 0.0;
  // From 0.2 to 0.6, a state of 0.3 gives 0.25. A component with state0 above state1 works too,
  // since both differences change sign.
  return std::clamp((state - component.state0) / span, 0.0, 1.0);
}

Vec3 ComponentShift(const AnimationComponent& component, double state) {
  const MGROUP_TRANSFORM* transform = component.transform;
  // The type must be known before the cast below; a missing record or another kind of transform
  // gives no shift.
  if (!transform || transform->Type() != MGROUP_TRANSFORM::TRANSLATE) return {};
  const auto* translate = static_cast<const MGROUP_TRANSLATE*>(transform);
  return ToVec(translate->shift) * ComponentFraction(component, state);
}

}  // namespace sim
