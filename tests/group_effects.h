// What each attitude group does at full level, worked out by hand from the thruster table: the sum of
// its members' forces and of their r x F about the centre. A torque T turns a body axis a along T x a:
// pitch up (-x) turns +z towards +y, yaw left (-y) turns +z towards -x, bank left (+z) turns +x towards +y.
#pragma once

#include "host/types.h"
#include "sim/vec.h"

namespace vxtest {

struct GroupEffect {
  THGROUP_TYPE type;
  sim::Vec3 force;   // N, vessel frame
  sim::Vec3 torque;  // N m about the centre
};

inline const GroupEffect kGroupEffects[] = {
    {THGROUP_ATT_PITCHUP, {0, 0, 0}, {-600, 0, 0}},   {THGROUP_ATT_PITCHDOWN, {0, 0, 0}, {600, 0, 0}},
    {THGROUP_ATT_YAWLEFT, {0, 0, 0}, {0, -600, 0}},   {THGROUP_ATT_YAWRIGHT, {0, 0, 0}, {0, 600, 0}},
    {THGROUP_ATT_BANKLEFT, {0, 0, 0}, {0, 0, 600}},   {THGROUP_ATT_BANKRIGHT, {0, 0, 0}, {0, 0, -600}},
    {THGROUP_ATT_RIGHT, {600, 0, 0}, {0, 0, 0}},      {THGROUP_ATT_LEFT, {-600, 0, 0}, {0, 0, 0}},
    {THGROUP_ATT_UP, {0, 600, 0}, {0, 0, 0}},         {THGROUP_ATT_DOWN, {0, -600, 0}, {0, 0, 0}},
    {THGROUP_ATT_FORWARD, {0, 0, 600}, {0, 0, 0}},    {THGROUP_ATT_BACK, {0, 0, -600}, {0, 0, 0}},
};

}  // namespace vxtest
