// From the eye camera's frame to picture points, shared by the cockpit pictures.
#pragma once

#include "sim/cockpit/eye_view.h"
#include "sim/world/vec.h"

namespace sim {

// Picture point with a depth that is linear across the picture (the reciprocal of the distance), made
// negative so that nearer is smaller.
inline Vec3 ToPicture(const CockpitCamera& camera, Vec3 c) {
  return Vec3{camera.centre_u + camera.focal * c.x / c.z, camera.centre_v - camera.focal * c.y / c.z, -1 / c.z};
}

// The part of a camera-frame triangle in front of the near plane: 0, 3 or 4 corners.
inline int ClipNear(const Vec3 in[3], Vec3 out[4]) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec3 a = in[i], b = in[(i + 1) % 3];
    const bool a_in = a.z >= CockpitCamera::kNear, b_in = b.z >= CockpitCamera::kNear;
    if (a_in) out[n++] = a;
    if (a_in != b_in) {
      const double t = (CockpitCamera::kNear - a.z) / (b.z - a.z);
      out[n++] = a + (b - a) * t;
    }
  }
  return n;
}

}  // namespace sim
