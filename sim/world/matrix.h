// 3×3 matrix arithmetic the physics needs beyond sim/vec.h: products, inverses, small rotations.
// Mat3 holds rows, so it serves for inertia tensors as well as rotations.
#pragma once

#include <cmath>

#include "sim/world/vec.h"

namespace sim {

inline Mat3 Diagonal(Vec3 d) { return Mat3{{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }

inline Mat3 Transposed(const Mat3& m) {
  return Mat3{{m.r0.x, m.r1.x, m.r2.x}, {m.r0.y, m.r1.y, m.r2.y}, {m.r0.z, m.r1.z, m.r2.z}};
}

inline Mat3 operator*(const Mat3& a, const Mat3& b) {
  Mat3 bt = Transposed(b);
  return Mat3{{Dot(a.r0, bt.r0), Dot(a.r0, bt.r1), Dot(a.r0, bt.r2)},
              {Dot(a.r1, bt.r0), Dot(a.r1, bt.r1), Dot(a.r1, bt.r2)},
              {Dot(a.r2, bt.r0), Dot(a.r2, bt.r1), Dot(a.r2, bt.r2)}};
}

inline Mat3 operator+(const Mat3& a, const Mat3& b) { return Mat3{a.r0 + b.r0, a.r1 + b.r1, a.r2 + b.r2}; }
inline Mat3 operator*(const Mat3& a, double f) { return Mat3{a.r0 * f, a.r1 * f, a.r2 * f}; }

inline double Determinant(const Mat3& m) { return Dot(m.r0, Cross(m.r1, m.r2)); }

// False, leaving *out alone, for a matrix too close to singular to invert.
inline bool Inverse(const Mat3& m, Mat3* out) {
  double det = Determinant(m);
  double scale = Dot(m.r0, m.r0) + Dot(m.r1, m.r1) + Dot(m.r2, m.r2);
  if (!(std::fabs(det) > 1e-12 * scale * std::sqrt(scale))) return false;
  // The columns of the inverse are the cross products of pairs of rows.
  *out = Transposed(Mat3{Cross(m.r1, m.r2), Cross(m.r2, m.r0), Cross(m.r0, m.r1)}) * (1.0 / det);
  return true;
}

// The rotation by |v| radians about v (Rodrigues' formula).
inline Mat3 RotationAbout(Vec3 v) {
  double angle = Length(v);
  if (angle < 1e-300) return Mat3{};
  Vec3 n = v * (1.0 / angle);
  double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  return Mat3{{c + k * n.x * n.x, k * n.x * n.y - s * n.z, k * n.x * n.z + s * n.y},
              {k * n.y * n.x + s * n.z, c + k * n.y * n.y, k * n.y * n.z - s * n.x},
              {k * n.z * n.x - s * n.y, k * n.z * n.y + s * n.x, c + k * n.z * n.z}};
}

// A proper rotation close to a matrix that has drifted a little from one (Gram–Schmidt on the rows).
inline Mat3 Orthonormalized(const Mat3& m) {
  Vec3 r0 = Normalized(m.r0);
  Vec3 r1 = Normalized(m.r1 - r0 * Dot(r0, m.r1));
  return Mat3{r0, r1, Cross(r0, r1)};
}

}  // namespace sim
