// The host's own vessel items in scenario files: POS, VEL, ATT, VROT, PRPLEVEL and DOCKED.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/files/scenario_io.h"
#include "sim/world/vec.h"

namespace sim {

class Vessel;

enum class HostItemKind { kNone, kMalformed, kPos, kVel, kAtt, kVrot, kPrpLevel, kDocked };

struct HostItem {
  HostItemKind kind = HostItemKind::kNone;
  Vec3 v;                                      // POS m, VEL m/s, ATT deg, VROT deg/s
  std::vector<std::pair<int, double>> levels;  // PRPLEVEL index:fraction pairs
  std::string name;                            // DOCKED
};

// kNone for a line that is not one of the host's items (the module's, or unknown); kMalformed with
// a message for a host item whose values are wrong.
HostItemKind ParseHostItem(const char* line, HostItem* item, std::string* error);

// Applies a parsed item to a vessel; a DOCKED name is resolved later, once every vessel exists.
void ApplyHostItem(const HostItem& item, Vessel* vessel);

// The host's items for a vessel, in the order above; DOCKED only for a docked vessel.
void WriteHostItems(const Vessel& vessel, ScenarioWriter* writer);

// Attitude as Euler angles in degrees (rotations about x, then y, then z of the vessel frame).
Mat3 RotationFromEuler(Vec3 degrees);
Vec3 EulerFromRotation(const Mat3& rot);

}  // namespace sim
