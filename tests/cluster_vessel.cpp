/*
 * Builds a sim::Vessel from two constant tables and supplies assertions for vectors and rotation
 * matrices. MakeClusterVessel creates the tank, then the thrusters that point at it, then the
 * groups that point at the thrusters, so this order has to stay. The finished vessel holds all of
 * them and passes to the caller.
 */
#include "tests/cluster_vessel.h"

#include <cmath>

#include "sim/matrix.h"

namespace vxtest {
namespace {

struct ThrusterSpec {
  sim::Vec3 pos, dir;
};

// T1..T16.
const ThrusterSpec kThrusters[16] = {
    {{1, 0, 0}, {0, 1, 0}},  {{1, 0, 0}, {0, -1, 0}},  {{-1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}},  {{0, 1, 0}, {-1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}},  {{0, -1, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}},  {{1, 0, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, -1}},
    {{0, 1, 0}, {0, 0, 1}},  {{0, 1, 0}, {0, 0, -1}},  {{0, -1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
};

struct GroupSpec {
  THGROUP_TYPE type;
  int first, second;  // thruster numbers, T1 is 1
};

// The pairs are chosen so that either the forces or the torques cancel. Pitch up fires T14 at +y
// towards -z and T15 at -y towards +z: the forces sum to zero, and each gives -300 N m about x,
// -600 together. Forward fires T9 and T11, both towards +z from opposite sides, for 600 N and no
// torque.
const GroupSpec kGroups[12] = {
    {THGROUP_ATT_PITCHUP, 14, 15},  {THGROUP_ATT_PITCHDOWN, 13, 16}, {THGROUP_ATT_YAWLEFT, 9, 12},
    {THGROUP_ATT_YAWRIGHT, 10, 11}, {THGROUP_ATT_BANKLEFT, 1, 4},    {THGROUP_ATT_BANKRIGHT, 2, 3},
    {THGROUP_ATT_RIGHT, 5, 7},      {THGROUP_ATT_LEFT, 6, 8},        {THGROUP_ATT_UP, 1, 3},
    {THGROUP_ATT_DOWN, 2, 4},       {THGROUP_ATT_FORWARD, 9, 11},    {THGROUP_ATT_BACK, 10, 12},
};

}  // namespace

std::unique_ptr<sim::Vessel> MakeClusterVessel(sim::Simulation* simulation, const std::string& name) {
  auto vessel = std::make_unique<sim::Vessel>(simulation, name, "VELTRIX");
  vessel->def.size = 3.5;
  vessel->def.empty_mass = kEmptyMass;
  vessel->def.pmi = {1, 1, 1};
  vessel->def.dock = sim::DockPort{true, {0, 0, -1.8}, {0, 0, -1}, {0, -1, 0}};
  auto tank = std::make_unique<sim::PropellantResource>();
  tank->max_mass = kTankMass;
  tank->mass = kTankMass;
  // Taken before the move empties tank; the resource itself stays at the same address, so the
  // thrusters can keep this pointer.
  sim::PropellantResource* fuel = tank.get();
  vessel->resources.push_back(std::move(tank));
  for (const ThrusterSpec& layout : kThrusters) {
    auto t = std::make_unique<sim::Thruster>();
    t->pos = layout.pos;
    t->dir = layout.dir;
    t->max_thrust = kThrust;
    t->resource = fuel;
    t->isp = kIsp;
    t->p_ref = 101400.0;
    vessel->thrusters.push_back(std::move(t));
  }
  for (const GroupSpec& layout : kGroups) {
    auto g = std::make_unique<sim::ThrusterGroup>();
    g->type = layout.type;
    // The table counts from 1 and the vector from 0, so T14 is thrusters[13].
    g->members = {vessel->thrusters[layout.first - 1].get(), vessel->thrusters[layout.second - 1].get()};
    vessel->groups.push_back(std::move(g));
  }
  return vessel;
}

void CutThrusters(sim::Vessel& vessel) {
  // Resets the level alone; propellant already used is not put back.
  for (const auto& t : vessel.thrusters) t->level = 0;
}

::testing::AssertionResult VecNear(sim::Vec3 a, sim::Vec3 b, double tolerance) {
  // A NaN component makes its comparison false, so it ends in the failure below.
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult IsRotation(const sim::Mat3& r, double tolerance) {
  // Entry (i, j) of the product is the dot product of rows i and j of r, so the identity means
  // unit rows at right angles to each other.
  sim::Mat3 p = r * sim::Transposed(r);
  const sim::Vec3 rows[3] = {p.r0, p.r1, p.r2};
  const sim::Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    if (!VecNear(rows[i], unit[i], tolerance)) return ::testing::AssertionFailure() << "R R^T row " << i << " is off";
  }
  // A reflection such as diag(1, 1, -1) passes the row test as well, but its determinant is -1.
  double det = sim::Determinant(r);
  if (std::fabs(det - 1) > tolerance) return ::testing::AssertionFailure() << "det R = " << det;
  return ::testing::AssertionSuccess();
}

}  // namespace vxtest
