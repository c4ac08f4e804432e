#include "sim/world/physics.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

#include "sim/world/matrix.h"
#include "sim/world/prefetch.h"
#include "sim/world/rigid_body.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

struct Wrench {
  Vec3 force;   // vessel frame, N
  Vec3 torque;  // about the vessel's centre, N m
};

double ClampedLevel(double level) { return level > 0 ? (level < 1 ? level : 1) : 0; }  // NaN gives 0

// Thrust of one thruster at full supply, N; zero for one that cannot burn.
inline double Thrust(const Thruster& t) {
  if (!(t.level > 0)) return 0;  // most thrusters, most steps: decided on the first load
  const ThrusterDefinition& def = *t.def;
  if (!(def.max_thrust > 0) || !(def.isp > 0) || !std::isfinite(def.max_thrust) || !std::isfinite(def.isp)) {
    return 0;
  }
  return ClampedLevel(t.level) * def.max_thrust;
}

// Calls visit(thruster) for each of the vessel's lit thrusters, in the order of its list. The step
// visits no other: an unlit one adds exactly zero to every sum below, whose first term is +0.
template <typename Visit>
void ForEachLit(const Vessel& vessel, Visit visit) {
  if (vessel.lit().beyond) {
    for (const auto& t : vessel.thrusters) {
      if (t->level > 0) visit(*t);
    }
    return;
  }
  for (std::uint64_t bits = vessel.lit().first; bits != 0; bits &= bits - 1) {
    visit(*vessel.thrusters[static_cast<std::size_t>(__builtin_ctzll(bits))]);
  }
}

// The thrusters fed by one tank over a step of dt (0: this instant). When the tank cannot supply the
// whole step, every thruster on it gets the same fraction, so a balanced group stays balanced.
Wrench TankWrench(const Vessel& vessel, const PropellantResource& tank, double dt, double* drawn) {
  Wrench w;
  *drawn = 0;
  if (!(tank.mass > 0)) return w;
  // The lit thrusters on the tank with their thrust at full supply, found in one walk of the lit ones
  // (any number of them past the first 64: a walk for each sum).
  struct OnTank {
    const ThrusterDefinition* def;
    double thrust;
  };
  OnTank on_tank[64];
  std::size_t count = 0;
  double flow = 0;  // kg/s
  const bool listed = !vessel.lit().beyond;
  ForEachLit(vessel, [&](const Thruster& t) {
    if (t.resource != &tank) return;
    const double thrust = Thrust(t);
    if (thrust > 0) flow += thrust / t.def->isp;  // isp is positive whenever thrust is
    if (listed) on_tank[count++] = OnTank{&*t.def, thrust};
  });
  if (flow <= 0) return w;
  const double supply = dt > 0 && flow * dt > tank.mass ? tank.mass / (flow * dt) : 1.0;
  // Every one of them, a thrust of zero too: its direction times zero may be NaN.
  auto add = [&](const ThrusterDefinition& def, double thrust) {
    Vec3 f = def.dir * (thrust * supply);
    w.force += f;
    w.torque += Cross(def.pos, f);
  };
  if (listed) {
    for (std::size_t i = 0; i < count; ++i) add(*on_tank[i].def, on_tank[i].thrust);
  } else {
    ForEachLit(vessel, [&](const Thruster& t) {
      if (t.resource == &tank) add(*t.def, Thrust(t));
    });
  }
  *drawn = flow * supply * dt;
  return w;
}

Wrench Sum(const Vessel& vessel) {
  Wrench total;
  double drawn;
  for (const auto& tank : vessel.resources) {
    Wrench w = TankWrench(vessel, *tank, 0, &drawn);
    total.force += w.force;
    total.torque += w.torque;
  }
  return total;
}

// Whether a thruster past the first 64 is still lit; `beyond` is cleared once none is.
bool StillLitBeyond(const Vessel& vessel) {
  for (std::size_t i = 64; i < vessel.thrusters.size(); ++i) {
    if (vessel.thrusters[i]->level > 0) return true;
  }
  return false;
}

// The thrust over the next dt, taking the propellant it burns out of the tanks. *propellant, the tanks'
// total before, becomes their total after (summed as Vessel::PropellantMass sums it).
Wrench Burn(Vessel& vessel, double dt, double* propellant) {
  Wrench total;
  if (vessel.lit().beyond) vessel.mutable_lit().beyond = StillLitBeyond(vessel);
  if (!vessel.lit().any()) return total;
  double left = 0;
  for (const auto& tank : vessel.resources) {
    double drawn;
    Wrench w = TankWrench(vessel, *tank, dt, &drawn);
    total.force += w.force;
    total.torque += w.torque;
    tank->mass = drawn < tank->mass ? tank->mass - drawn : 0.0;
    left += tank->mass;
  }
  *propellant = left;
  return total;
}
Wrench Burn(Vessel& vessel, double dt) {
  double propellant = 0;
  return Burn(vessel, dt, &propellant);
}

}  // namespace

namespace detail {

void AdvanceBody(Kinematics& k, const Body& body, Vec3 force, Vec3 torque, double dt) {
  Vec3 centre = k.pos + k.rot * body.com;
  Vec3 vc = k.vel + k.rot * Cross(k.vrot, body.com);
  if (body.mass > 0) vc += k.rot * force * (dt / body.mass);
  bool still = k.vrot.x == 0 && k.vrot.y == 0 && k.vrot.z == 0 && torque.x == 0 && torque.y == 0 && torque.z == 0;
  if (still) {
    // Neither turning nor made to turn: the attitude stays as it is.
  } else if (body.can_turn) {
    // Euler's equations, gyroscopic term included, are dL/dt = torque for the angular momentum L in the
    // global frame. Stepping L there keeps it exactly without torque; stepping the body-frame form
    // explicitly gains energy and blows up a tumbling asymmetric body. L starts from the inertia of
    // this step, so propellant leaving the centre does not change the spin.
    Vec3 momentum = k.rot * (body.inertia * k.vrot + torque * dt);
    // Turn by the rate of mid-step (L in the body frame drifts as -ω × L); the start rate alone
    // drives a tumbling body towards its axis of least inertia.
    Vec3 held = Transposed(k.rot) * momentum;
    Vec3 w = body.inverse * held;
    for (int i = 0; i < 2; ++i) w = body.inverse * (held - Cross(w, held) * (dt / 2));
    Mat3 turned = Orthonormalized(k.rot * RotationAbout(w * dt));
    k.vrot = body.inverse * (Transposed(turned) * momentum);
    k.rot = turned;
  } else {
    k.rot = Orthonormalized(k.rot * RotationAbout(k.vrot * dt));
  }
  centre += vc * dt;
  k.pos = centre - k.rot * body.com;
  k.vel = vc - k.rot * Cross(k.vrot, body.com);
}

bool AdvanceSingle(Vessel& vessel, double dt, LoneBodyCache* bodies) {
  const double propellant = vessel.PropellantMass();
  const double mass = vessel.def().empty_mass + propellant;  // as Mass()
  if (vessel.lit().any()) {
    // Burning: a mass of its own every step, which no cache would hold.
    double left = propellant;
    Wrench w = Burn(vessel, dt, &left);
    Kinematics& k = vessel.mutable_state();
    AdvanceBody(k, SingleBody(MakeLoneBody(vessel.def().pmi, mass)), w.force, w.torque, dt);
    return FiniteMotion(k, left);
  }
  const LoneBody& lone = bodies->Get(vessel.def().pmi, mass);
  bool finite;
  if (lone.can_turn && StepTurningUnpushed(vessel.mutable_state(), lone, dt, &finite)) {
    return finite && std::isfinite(propellant);  // no thruster lit: the tanks as they were
  }
  Body body = SingleBody(lone);  // the mass the step starts with
  Wrench w = Burn(vessel, dt);
  AdvanceBody(vessel.mutable_state(), body, w.force, w.torque, dt);
  return vessel.Finite();
}

void AdvancePair(Vessel& leader, Vessel& mate, double dt) {
  detail::Body body = detail::PairBody(leader, mate);
  const DockLink& link = leader.dock_link;
  Wrench a = Burn(leader, dt);
  Wrench b = Burn(mate, dt);
  Vec3 fb = link.rot * b.force;
  Vec3 force = a.force + fb;
  Vec3 torque = a.torque + link.rot * b.torque + Cross(link.offset, fb) - Cross(body.com, force);
  AdvanceBody(leader.mutable_state(), body, force, torque, dt);
  detail::PlaceMate(leader, &mate);
}

}  // namespace detail

namespace {

// A mated vessel's part of the step: its link (a pair joins with the earlier of the two in list order as
// its leader, whichever of them the pass meets first), then its pair's motion when it leads. A join
// touches the pair alone, and the later of the two finds it joined. Returns whether v is finite after.
// mate: detail::PairedMate(v), which the step leaves as it is.
bool MovePaired(Vessel& v, Vessel* mate, double dt) {
  if (v.dock_link.mate != mate || mate->dock_link.mate != &v) {
    if (v.list_index() < mate->list_index()) {
      detail::JoinPair(&v, mate);
    } else {
      detail::JoinPair(mate, &v);
    }
  }
  if (v.dock_link.leader) detail::AdvancePair(v, *mate, dt);
  return v.Finite();
}

bool Zero(Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }
bool Still(const Kinematics& k) { return Zero(k.vel) && Zero(k.vrot); }

// The longest step over which the step length divided by the mass stays finite (see Fleet::Resting).
double RestLimit(const Vessel& v) {
  const double mass = v.Mass();
  return mass > 0 ? mass * 1e300 : std::numeric_limits<double>::infinity();  // without mass, no such term
}

// What the pass reads of the awake vessel at `place` a little later (it walks the places downwards, to
// `low`): the vessel's own lines first, then its lists, then the tank and the lit thrusters they point
// to, each once the lines it is found through have arrived (always inlined: see Prefetch).
[[gnu::always_inline]] inline void PrefetchAhead(const Fleet& fleet, std::size_t place, std::size_t low) {
  if (place >= low + kPrefetchAhead) {
    const Vessel& v = fleet.awake_vessel(place - kPrefetchAhead);
    Prefetch(&v, sizeof v);
  }
  if (place >= low + kPrefetchAhead / 2) {
    const Vessel& v = fleet.awake_vessel(place - kPrefetchAhead / 2);
    Prefetch(v.resources.data());
    if (v.lit().any()) Prefetch(v.thrusters.data(), v.thrusters.size() * sizeof v.thrusters[0]);
  }
  if (place >= low + kPrefetchAhead / 4) {
    const Vessel& v = fleet.awake_vessel(place - kPrefetchAhead / 4);
    for (const auto& tank : v.resources) Prefetch(tank.get(), sizeof *tank);
    for (std::uint64_t bits = v.lit().first; bits != 0; bits &= bits - 1) {
      Prefetch(v.thrusters[static_cast<std::size_t>(__builtin_ctzll(bits))].get(), sizeof(Thruster));
    }
  }
}

// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): 18 doubles without padding; the bits are the point
bool Same(const Kinematics& a, const Kinematics& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether the step's result for the vessel can be the vessel as it is: alone, no thrust.
bool MayRest(const Vessel& v) { return !v.docked_to() && !v.dock_link.mate && !v.lit().any(); }

// What the pass found at a vessel: moved alone, finite after or not, and left exactly as it was (it then
// rests); or not moved yet, having a mate.
constexpr std::uint8_t kMoved = 0, kFinite = 1, kStill = 2, kPaired = 4;

// A vessel without a mate moved on by dt. It reads and writes nothing of another vessel's, so vessels
// apart may move in any order, or at once.
// before: room for the vessel as the step finds it.
std::uint8_t MoveAlone(Vessel& v, double dt, detail::LoneBodyCache* bodies, Kinematics* before) {
  // A step can leave a vessel as it was only where it found it still: only then is it kept to compare.
  const bool still = MayRest(v) && Still(v.state());
  if (still) *before = v.state();
  if (v.dock_link.mate) v.dock_link = DockLink{};  // written only when it changes: most vessels are free
  std::uint8_t moved = detail::AdvanceSingle(v, dt, bodies) ? kFinite : kMoved;
  if (still && !v.lit().any() && Still(v.state()) && Same(*before, v.state())) moved |= kStill;
  return moved;
}

}  // namespace

Vec3 NetForce(const Vessel& vessel) { return Sum(vessel).force; }
Vec3 NetTorque(const Vessel& vessel) { return Sum(vessel).torque; }

Physics::Physics() {
  // Two threads or three save little beside the part of the pass that stays on one (at 10,000 vessels
  // two were no faster than one): a machine of fewer cores keeps the pass on one.
  const unsigned cores = std::thread::hardware_concurrency();
  pass_threads_ = cores < kFewestPassThreads ? 1 : (cores < kMostPassThreads ? cores : kMostPassThreads);
}
Physics::~Physics() = default;

void Physics::SetPassThreads(unsigned threads, std::size_t from) {
  pass_threads_ = threads == 0 ? 1 : threads;
  threaded_from_ = from;
  if (threads_ && threads_->helpers() + 1 != pass_threads_) threads_.reset();
}

void Physics::Step(Fleet& fleet, double dt) {
  // One pass over the awake vessels: each moves, then its port is placed, while its lines are still in the
  // cache. Only a leader moves another vessel (its mate), and a mate's port is not free, so each port is
  // placed where the whole step leaves it; ports meet after the pass. The pass walks the awake range
  // downwards, so that a vessel put to rest (whose place the range's last takes) is behind it. The order
  // changes nothing: each vessel's motion is its own (a pair's, its leader's), and who docks with whom
  // is decided in list order after the pass. A lone vessel has no port to meet: no docking at all.
  const std::vector<std::unique_ptr<Vessel>>& vessels = fleet.vessels();
  const bool dock = vessels.size() >= 2;
  const std::size_t unchanged = fleet.TakeUnchangedPrefix();
  if (dock) {
    docking_.BeginStep(vessels, unchanged);  // wakes the vessels whose places in the list changed
  } else {
    docking_.Clear();
  }
  fleet.WakeForStep(dt);
  fleet.BeginPass();
  // What the pass does at a vessel once it has moved: noted finite or not, its port placed, put to rest.
  auto settle = [&](std::size_t place, Vessel& v, std::uint8_t moved, const Docking::Port& port) {
    fleet.NoteFinite(v.step_state(), (moved & kFinite) != 0);
    if (dock) docking_.PlacePort(v.list_index(), port);
    if (moved & kStill) fleet.PutToRest(place, RestLimit(v));  // a docking below wakes it again
  };
  auto pair = [&](Vessel& v, Vessel* mate) {
    fleet.NoteFinite(v.step_state(), MovePaired(v, mate, dt));
    fleet.NoteFinite(mate->step_state(), mate->Finite());
    if (dock) docking_.PlacePort(vessels, v.list_index());
  };
  const bool ahead = fleet.awake() >= kPrefetchFleet;
  if (pass_threads_ > 1 && fleet.awake() >= threaded_from_) {
    // The lone vessels moved by several threads at once, each of them alone; then the rest of the
    // pass in the same order as below, so that the fleet, the docking and the pairs see what they
    // would have seen.
    MoveAloneShared(fleet, dt, dock);
    for (std::size_t place = fleet.awake(); place-- > 0;) {
      if (ahead && place >= kPrefetchAhead) Prefetch(&fleet.awake_vessel(place - kPrefetchAhead), sizeof(Vessel));
      Vessel& v = fleet.awake_vessel(place);
      if (moved_[place] == kPaired) {
        pair(v, detail::PairedMate(v));
      } else {
        settle(place, v, moved_[place], dock ? ports_[place] : Docking::Port{});
      }
    }
  } else {
    for (std::size_t place = fleet.awake(); place-- > 0;) {
      if (ahead) PrefetchAhead(fleet, place, 0);
      Vessel& v = fleet.awake_vessel(place);
      Vessel* mate = detail::PairedMate(v);
      if (mate) {
        pair(v, mate);
      } else {
        const std::uint8_t moved = MoveAlone(v, dt, &mover_.bodies, &mover_.before);
        settle(place, v, moved, dock ? Docking::PortOf(v) : Docking::Port{});
      }
    }
  }
  if (dock) {
    docking_.FinishStep(vessels);
    for (auto [a, b] : docking_.joined()) {
      fleet.NoteFinite(vessels[a]->step_state(), vessels[a]->Finite());
      fleet.NoteFinite(vessels[b]->step_state(), vessels[b]->Finite());
    }
  }
  fleet.FinishPass();
}

void Physics::MoveAloneShared(Fleet& fleet, double dt, bool dock) {
  const std::size_t awake = fleet.awake();
  moved_.resize(awake);
  if (dock) ports_.resize(awake);
  if (!threads_) threads_ = std::make_unique<PassThreads>(pass_threads_ - 1);
  movers_.resize(threads_->helpers() + 1);
  auto move = [&](std::size_t part, unsigned worker) {
    const std::size_t low = part * kPassPart, high = low + kPassPart < awake ? low + kPassPart : awake;
    for (std::size_t place = high; place-- > low;) {
      PrefetchAhead(fleet, place, low);
      Vessel& v = fleet.awake_vessel(place);
      if (detail::PairedMate(v)) {
        moved_[place] = kPaired;
        continue;
      }
      Mover& mover = movers_[worker];
      moved_[place] = MoveAlone(v, dt, &mover.bodies, &mover.before);
      if (dock) ports_[place] = Docking::PortOf(v);
    }
  };
  threads_->Run((awake + kPassPart - 1) / kPassPart, move);
}

}  // namespace sim
