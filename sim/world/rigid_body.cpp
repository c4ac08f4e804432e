/*
 * Reduces a lone vessel or a docked pair to one body for the integrator and keeps the pair rigid.
 * JoinPair captures the mate's pose in the leader's frame; PairBody and PlaceMate read that link,
 * so the leader must come first with its link already set. From then on the mate's motion is
 * derived from the leader's.
 */
#include "sim/world/rigid_body.h"

#include "sim/world/matrix.h"
#include "sim/world/vessel.h"

namespace sim {
namespace detail {
namespace {

Vec3 Inertia(const Vessel& vessel) { return vessel.def().pmi * vessel.Mass(); }

// Inertia of a point mass at d (parallel-axis term).
Mat3 PointInertia(double mass, Vec3 d) {
  double dd = Dot(d, d);
  return Mat3{{dd - d.x * d.x, -d.x * d.y, -d.x * d.z},
              {-d.y * d.x, dd - d.y * d.y, -d.y * d.z},
              {-d.z * d.x, -d.z * d.y, dd - d.z * d.z}} *
         mass;
}

// Component-wise product of a diagonal (given as a vector) with v.
Vec3 Scale(Vec3 d, Vec3 v) { return Vec3{d.x * v.x, d.y * v.y, d.z * v.z}; }

}  // namespace

Body SingleBody(const LoneBody& lone) {
  Body body;
  body.mass = lone.mass;
  body.inertia = Diagonal(lone.inertia);
  body.can_turn = lone.can_turn;
  if (body.can_turn) body.inverse = Diagonal(lone.inverse);
  return body;
}

Body PairBody(const Vessel& leader, const Vessel& mate) {
  const DockLink& link = leader.dock_link;
  double ma = leader.Mass(), mb = mate.Mass();
  Body body;
  body.mass = ma + mb;
  // Measured from the leader's centre: masses 3 and 1 with the mate 4 m away put com 1 m out.
  // Without mass it stays at zero, avoiding a division by zero.
  if (body.mass > 0) body.com = link.offset * (mb / body.mass);
  // Tensors add only in one frame about one point, so the mate's is turned into the leader's axes
  // and both are shifted to com.
  body.inertia = Diagonal(Inertia(leader)) + PointInertia(ma, -body.com) +
                 link.rot * Diagonal(Inertia(mate)) * Transposed(link.rot) + PointInertia(mb, link.offset - body.com);
  body.can_turn = ma > 0 && mb > 0 && Inverse(body.inertia, &body.inverse);
  return body;
}

void PlaceMate(const Vessel& leader, Vessel* mate) {
  const DockLink& link = leader.dock_link;
  const Kinematics& k = leader.state();
  mate->mutable_state().rot = Orthonormalized(k.rot * link.rot);
  mate->mutable_state().pos = k.pos + k.rot * link.offset;
  mate->mutable_state().vel = k.vel + k.rot * Cross(k.vrot, link.offset);
  mate->mutable_state().vrot = Transposed(link.rot) * k.vrot;
}

void JoinPair(Vessel* leader, Vessel* mate) {
  leader->set_docked_to(mate);
  mate->set_docked_to(leader);
  Kinematics& a = leader->mutable_state();
  const Kinematics& b = mate->state();
  Mat3 to_leader = Transposed(a.rot);
  leader->dock_link = DockLink{mate, true, Orthonormalized(to_leader * b.rot), to_leader * (b.pos - a.pos)};
  mate->dock_link = DockLink{leader, false, Mat3{}, Vec3{}};

  Body body = PairBody(*leader, *mate);
  double ma = leader->Mass(), mb = mate->Mass();
  if (body.mass > 0) {
    // Momenta about the pair's centre of mass, in the global frame.
    Vec3 centre = a.pos + a.rot * body.com;
    Vec3 momentum = a.vel * ma + b.vel * mb;
    // Each vessel's own spin plus its orbit about the centre; b still holds the mate's motion from
    // before docking.
    Vec3 spin = a.rot * Scale(Inertia(*leader), a.vrot) + b.rot * Scale(Inertia(*mate), b.vrot) +
                Cross(a.pos - centre, a.vel * ma) + Cross(b.pos - centre, b.vel * mb);
    Vec3 vc = momentum * (1.0 / body.mass);
    if (body.can_turn) a.vrot = body.inverse * (to_leader * spin);
    // The leader's centre circles com, so its velocity differs from vc; this needs the new vrot
    // set just above.
    a.vel = vc - a.rot * Cross(a.vrot, body.com);
  }
  PlaceMate(*leader, mate);
}

Vessel* PairedMate(const Vessel& vessel) {
  Vessel* mate = vessel.docked_to();
  // A vessel docked to itself also yields null.
  return mate && mate != &vessel && mate->docked_to() == &vessel ? mate : nullptr;
}

}  // namespace detail
}  // namespace sim
