// The host's own vessel items in scenario files: POS, VEL, ATT, VROT, PRPLEVEL and DOCKED.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/files/scenario_io.h"
#include "sim/world/vec.h"

namespace sim {

class Vessel;

// Limits of each component of the vector items. With them, and a run of at most 1e9 s, every step of
// a flight stays finite: a position cannot grow beyond about 1e17 m.
constexpr double kMaxPositionM = 1e12;    // POS, about 7 times the distance to the sun
constexpr double kMaxVelocityMS = 1e8;    // VEL, a third of the speed of light
constexpr double kMaxAttitudeDeg = 1e6;   // ATT, where a degree is still resolved
constexpr double kMaxTurnRateDegS = 1e5;  // VROT, about 280 turns a second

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

}  // namespace sim
