// Small vector and matrix arithmetic for the host's physics and views.
#pragma once

#include <cmath>

#include "host/types.h"

namespace sim {

// Starts at zero, so a default Vec3 can serve as the start of a sum.
struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 ToVec(const VECTOR3& v) { return Vec3{v.x, v.y, v.z}; }
inline VECTOR3 ToVector3(const Vec3& v) { return _V(v.x, v.y, v.z); }

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
inline Vec3 operator*(double f, Vec3 a) { return a * f; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by zero, so the result is not
// certain to have length 1. (3, 0, 4) gives (0.6, 0, 0.8).
inline Vec3 Normalized(Vec3 a) {
  double l = Length(a);
  return l > 0 ? a * (1.0 / l) : a;
}

// Rows of a rotation from the vessel frame to the global frame.
struct Mat3 {
  // The default is the identity, meaning no rotation.
  Vec3 r0{1, 0, 0}, r1{0, 1, 0}, r2{0, 0, 1};
};

inline Vec3 operator*(const Mat3& m, Vec3 v) { return {Dot(m.r0, v), Dot(m.r1, v), Dot(m.r2, v)}; }
// Sums the rows weighted by v, which equals multiplying by the transpose without building it. For
// a rotation that is the inverse: global frame back to vessel frame.
inline Vec3 TransposeTimes(const Mat3& m, Vec3 v) { return m.r0 * v.x + m.r1 * v.y + m.r2 * v.z; }

}  // namespace sim
