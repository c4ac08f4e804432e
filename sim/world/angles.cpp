/*
 * Turns Euler angles in degrees into a rotation matrix and back; the inverse reads the very
 * elements the first function fills.
 */
#include "sim/world/angles.h"

#include <cmath>

namespace sim {

Mat3 RotationFromEuler(Vec3 degrees) {
  double a = degrees.x * kDegree, b = degrees.y * kDegree, c = degrees.z * kDegree;
  double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c), sc = std::sin(c);
  Mat3 m;
  m.r0 = {cb * cc, -cb * sc, sb};
  m.r1 = {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb};
  m.r2 = {sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb};
  return m;
}

Vec3 EulerFromRotation(const Mat3& m) {
  // Rounding can leave the element just beyond 1, where asin would give NaN.
  double sb = m.r0.z < -1 ? -1 : (m.r0.z > 1 ? 1 : m.r0.z);
  double b = std::asin(sb);
  double a, c;
  // Here cos b is almost zero, so a and c turn about the same axis and only their sum or
  // difference is known: (30, 90, 20) comes back as (50, 90, 0).
  if (std::fabs(sb) > 0.9999999) {  // gimbal lock: put the whole turn into a
    c = 0;
    a = std::atan2(m.r2.y, m.r1.y);
  } else {
    // Both arguments carry the same factor cos b, which is positive here and so cancels out.
    a = std::atan2(-m.r1.z, m.r2.z);
    c = std::atan2(-m.r0.y, m.r0.x);
  }
  return Vec3{a, b, c} * (1.0 / kDegree);
}

}  // namespace sim
