// Mesh group transforms for animations. The host keeps the address of every transform handed to
// AddAnimationComponent, and through it the group list: both must outlive the vessels that use them.
#pragma once

#include "host/types.h"

class MGROUP_TRANSFORM {
 public:
  enum TYPE { NULLTRANSFORM = 0, ROTATE = 1, TRANSLATE = 2, SCALE = 3 };
  MGROUP_TRANSFORM() : mesh(0), grp(nullptr), ngrp(0) {}
  MGROUP_TRANSFORM(UINT mesh_index, UINT* groups, UINT group_count)
      : mesh(mesh_index), grp(groups), ngrp(group_count) {}
  virtual TYPE Type() const { return NULLTRANSFORM; }

  UINT mesh;  // mesh index within the vessel
  UINT* grp;  // group indices within that mesh
  UINT ngrp;  // number of entries in grp
};

class MGROUP_TRANSLATE : public MGROUP_TRANSFORM {
 public:
  MGROUP_TRANSLATE() : shift{{0.0, 0.0, 0.0}} {}
  MGROUP_TRANSLATE(UINT mesh_index, UINT* groups, UINT group_count, const VECTOR3& shift_by)
      : MGROUP_TRANSFORM(mesh_index, groups, group_count), shift(shift_by) {}
  TYPE Type() const override { return TRANSLATE; }

  VECTOR3 shift;  // full displacement at animation state 1, in metres
};
