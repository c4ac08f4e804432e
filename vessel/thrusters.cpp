// The attitude cluster: sixteen 300 N thrusters on the one tank, their exhausts and twelve groups.
#include "vessel/veltrix.h"

namespace {
const double THRUST = 300.0;         // N
const double ISP = 1147.0;           // m/s
const double EXHAUST_RADIUS = 1.45;  // exhausts sit further out than the 1 m thrust points

struct ThrusterSpec {
  VECTOR3 pos;
  VECTOR3 dir;
};

struct GroupSpec {
  int first, second;  // indices into the thruster table
  THGROUP_TYPE type;
};

struct Block {
  int first_thruster;  // four thrusters from here on
  const GroupSpec* groups;
  int group_count;
};

// Positions and directions with the vector's array braces: VECTOR3 is a union.
const ThrusterSpec THRUSTERS[16] = {
    {{{1, 0, 0}}, {{0, 1, 0}}}, {{{1, 0, 0}}, {{0, -1, 0}}}, {{{-1, 0, 0}}, {{0, 1, 0}}}, {{{-1, 0, 0}}, {{0, -1, 0}}},
    {{{0, 1, 0}}, {{1, 0, 0}}}, {{{0, 1, 0}}, {{-1, 0, 0}}}, {{{0, -1, 0}}, {{1, 0, 0}}}, {{{0, -1, 0}}, {{-1, 0, 0}}},
    {{{1, 0, 0}}, {{0, 0, 1}}}, {{{1, 0, 0}}, {{0, 0, -1}}}, {{{-1, 0, 0}}, {{0, 0, 1}}}, {{{-1, 0, 0}}, {{0, 0, -1}}},
    {{{0, 1, 0}}, {{0, 0, 1}}}, {{{0, 1, 0}}, {{0, 0, -1}}}, {{{0, -1, 0}}, {{0, 0, 1}}}, {{{0, -1, 0}}, {{0, 0, -1}}},
};

// Members are thruster numbers minus one (T1 is 0).
const GroupSpec BLOCK1_GROUPS[] = {{0, 3, THGROUP_ATT_BANKLEFT},
                                   {1, 2, THGROUP_ATT_BANKRIGHT},
                                   {0, 2, THGROUP_ATT_UP},
                                   {1, 3, THGROUP_ATT_DOWN}};
const GroupSpec BLOCK2_GROUPS[] = {{4, 6, THGROUP_ATT_RIGHT}, {5, 7, THGROUP_ATT_LEFT}};
const GroupSpec BLOCK3_GROUPS[] = {{8, 11, THGROUP_ATT_YAWLEFT},
                                   {9, 10, THGROUP_ATT_YAWRIGHT},
                                   {8, 10, THGROUP_ATT_FORWARD},
                                   {9, 11, THGROUP_ATT_BACK}};
const GroupSpec BLOCK4_GROUPS[] = {{13, 14, THGROUP_ATT_PITCHUP}, {12, 15, THGROUP_ATT_PITCHDOWN}};

const Block BLOCKS[4] = {{0, BLOCK1_GROUPS, 4}, {4, BLOCK2_GROUPS, 2}, {8, BLOCK3_GROUPS, 4}, {12, BLOCK4_GROUPS, 2}};

VECTOR3 Scaled(const VECTOR3& v, double f) { return _V(v.x * f, v.y * f, v.z * f); }
}  // namespace

void VELTRIX::DefineThrusters() {
  char texture_name[] = "Exhaust_atrcs";
  SURFHANDLE exhaust_texture = oapiRegisterExhaustTexture(texture_name);

  THRUSTER_HANDLE thrusters[16];
  THRUSTER_HANDLE members[2];  // refilled for every group; the host copies it
  for (const Block& block : BLOCKS) {
    for (int i = block.first_thruster; i < block.first_thruster + 4; ++i) {
      thrusters[i] = CreateThruster(THRUSTERS[i].pos, THRUSTERS[i].dir, THRUST, propHandle, ISP, 0.0, 101400.0);
    }
    for (int i = block.first_thruster; i < block.first_thruster + 4; ++i) {
      AddExhaust(thrusters[i], 6.0, 0.13, Scaled(THRUSTERS[i].pos, EXHAUST_RADIUS), Scaled(THRUSTERS[i].dir, -1.0),
                 exhaust_texture);
    }
    for (int g = 0; g < block.group_count; ++g) {
      members[0] = thrusters[block.groups[g].first];
      members[1] = thrusters[block.groups[g].second];
      CreateThrusterGroup(members, 2, block.groups[g].type);
    }
  }
}
