#include "sim/world/fleet.h"

#include <utility>

#include "sim/world/vessel.h"

namespace sim {

Fleet::~Fleet() {
  // Vessels that outlive the list keep their state.
  for (auto& v : vessels_) v->Leave();
}

void Fleet::Reserve(std::size_t n) {
  const StepState* moved_from = states_.data();
  vessels_.reserve(n);
  callees_.reserve(n);
  states_.reserve(n);
  members_.reserve(n);
  rest_.reserve(n);
  if (states_.data() != moved_from) {
    for (std::size_t p = 0; p < states_.size(); ++p) Place(p);
  }
}

Vessel* Fleet::Insert(std::size_t index, std::unique_ptr<Vessel> vessel) {
  const StepState* moved_from = states_.data();
  if (vessel->step_state().non_finite) ++non_finite_;
  ++writes_;
  ++links_changed_;
  // Into the awake range, at its end: the first resting vessel, if any, moves to the end of the set.
  states_.push_back(vessel->step_state());
  members_.push_back(vessel.get());
  rest_.push_back(0);
  const std::size_t last = states_.size() - 1;
  if (awake_ != last) Swap(awake_, last);
  const std::size_t place = awake_++;
  const auto at = static_cast<std::ptrdiff_t>(index);
  callees_.insert(callees_.begin() + at, Callee{vessel->iface(), vessel->step_callbacks()});
  Count(vessel->step_callbacks(), +1);
  vessels_.insert(vessels_.begin() + at, std::move(vessel));
  Vessel* added = vessels_[index].get();
  added->Join(this, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(place), &states_[place]);
  if (states_.data() != moved_from) {
    for (std::size_t p = 0; p < states_.size(); ++p) Place(p);
  }
  Renumber(index + 1);
  if (index < unchanged_) unchanged_ = index;
  return added;
}

void Fleet::Clear() {
  while (!vessels_.empty()) Remove(vessels_.size() - 1);
}

std::unique_ptr<Vessel> Fleet::Remove(std::size_t i) {
  std::unique_ptr<Vessel> vessel = std::move(vessels_[i]);
  if (vessel->step_state().non_finite) --non_finite_;
  ++writes_;
  ++links_changed_;
  // Out of the step set: to the end of its range, then to the end of the set.
  std::size_t place = vessel->place_;
  if (place < awake_) {
    Swap(place, awake_ - 1);
    place = --awake_;
  }
  Swap(place, states_.size() - 1);
  vessel->Leave();
  states_.pop_back();
  members_.pop_back();
  rest_.pop_back();
  vessels_.erase(vessels_.begin() + static_cast<std::ptrdiff_t>(i));
  Count(callees_[i].calls, -1);
  callees_.erase(callees_.begin() + static_cast<std::ptrdiff_t>(i));
  Renumber(i);
  if (i < unchanged_) unchanged_ = i;
  return vessel;
}

void Fleet::SetObject(std::size_t i, VESSEL2* object, std::uint8_t calls) {
  Count(callees_[i].calls, -1);
  callees_[i] = Callee{object, calls};
  Count(calls, +1);
}

void Fleet::Count(std::uint8_t calls, int delta) {
  if (calls & kPreStep) pre_step_callers_ += static_cast<std::size_t>(delta);
  if (calls & kPostStep) post_step_callers_ += static_cast<std::size_t>(delta);
}

bool Fleet::Resting(std::size_t i, double dt) const {
  const std::size_t place = vessels_[i]->place_;
  return place >= awake_ && dt > 0 && dt <= rest_[place] && dt < kForever;
}

void Fleet::PutToRest(std::size_t place, double limit) {
  rest_[place] = limit;
  if (limit < shortest_rest_) shortest_rest_ = limit;
  Swap(place, awake_ - 1);
  --awake_;
}

void Fleet::WakeEveryResting() {
  // Rare (a step beyond some rest's limit, or of no length): every resting vessel is stepped once more,
  // which leaves one that truly rests as it was, and at rest again.
  awake_ = states_.size();
  shortest_rest_ = kForever;
}

void Fleet::MoveAwake(std::size_t place) {
  Swap(place, awake_);
  ++awake_;
  if (awake_ == states_.size()) shortest_rest_ = kForever;
}

void Fleet::Swap(std::size_t a, std::size_t b) {
  if (a == b) return;
  std::swap(states_[a], states_[b]);
  std::swap(members_[a], members_[b]);
  std::swap(rest_[a], rest_[b]);
  Place(a);
  Place(b);
}

void Fleet::Place(std::size_t place) {
  members_[place]->place_ = static_cast<std::uint32_t>(place);
  members_[place]->hot_ = &states_[place];
}

void Fleet::Renumber(std::size_t from) {
  for (std::size_t j = from; j < vessels_.size(); ++j) vessels_[j]->index_ = static_cast<std::uint32_t>(j);
}

}  // namespace sim
