// π, degrees, and the attitude as Euler angles: the one definition of each for the whole host.
#pragma once

#include "sim/world/vec.h"

namespace sim {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;  // radians

// Attitude as Euler angles in degrees (rotations about x, then y, then z of the vessel frame):
// R = Rx(a) Ry(b) Rz(c), taking vessel-frame vectors to the global frame.
Mat3 RotationFromEuler(Vec3 degrees);
// The angles back, b in [-90, 90]; at gimbal lock the whole turn goes into a.
Vec3 EulerFromRotation(const Mat3& rot);

}  // namespace sim
