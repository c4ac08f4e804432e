#include "sim/flight/non_finite_guard.h"

#include <cmath>
#include <cstdio>

#include "sim/files/host_items.h"
#include "sim/world/vessel.h"

namespace sim {
namespace {

// Saves write six decimals: a component up to 4e-7 past the limit is written as the limit itself,
// so a run that starts at an edge of the reader's range flies on.
bool Within(Vec3 v, double limit) {
  const double edge = limit + 4e-7;
  return std::fabs(v.x) <= edge && std::fabs(v.y) <= edge && std::fabs(v.z) <= edge;
}

const double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

struct SavedItem {
  const char* what;
  double limit;
  const char* unit;
};
constexpr SavedItem kSavedItems[] = {{"a position (POS)", kMaxPositionM, "m"},
                                     {"a velocity (VEL)", kMaxVelocityMS, "m/s"},
                                     {"a turn rate (VROT)", kMaxTurnRateDegS, "deg/s"}};

// The first of kSavedItems that k holds beyond what a save can write, or -1: plain compares, as this
// runs for every vessel every step (a table of the items built each time was 4% of a lone craft's step).
int ItemBeyondScenario(const Kinematics& k) {
  if (!Within(k.pos, kMaxPositionM)) return 0;
  if (!Within(k.vel, kMaxVelocityMS)) return 1;
  // The attitude is saved as Euler angles, within 180 degrees whatever the turn.
  if (!Within(k.vrot * kDegreesPerRadian, kMaxTurnRateDegS)) return 2;
  return -1;
}

// The first vessel of the snapshot with an item beyond what a save can write, and which of kSavedItems.
const Vessel* FirstBeyond(const StepSnapshot& snapshot, int* beyond) {
  for (std::size_t v = 0; v < snapshot.size(); ++v) {
    *beyond = ItemBeyondScenario(snapshot.vessel(v).state());
    if (*beyond >= 0) return &snapshot.vessel(v);
  }
  return nullptr;
}

// "a position (POS) beyond 1e+12 m" and the like.
std::string SavedItemText(int beyond) {
  const SavedItem& i = kSavedItems[beyond];
  char text[96];
  std::snprintf(text, sizeof text, "%s beyond %g %s", i.what, i.limit, i.unit);
  return text;
}

}  // namespace

const Vessel* FirstVesselBeyondScenario(const StepSnapshot& snapshot, std::string* item) {
  int beyond = -1;
  const Vessel* outside = FirstBeyond(snapshot, &beyond);
  if (outside) *item = SavedItemText(beyond);
  return outside;
}

const Vessel* FirstNonFiniteVessel(const StepSnapshot& snapshot) {
  if (snapshot.size() == 0) return nullptr;
  // The step's pass checked what it wrote; nothing written since, and all finite: no need to look.
  const Fleet* fleet = snapshot.vessel(0).fleet();
  if (fleet && fleet->size() == snapshot.size() && fleet->FiniteKnown() && fleet->non_finite() == 0) return nullptr;
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    if (!snapshot.vessel(i).Finite()) return &snapshot.vessel(i);
  }
  return nullptr;
}

namespace {
// Formatted only for a message: every step, it cost most of a one-vessel flight.
std::string When(const StepSnapshot& snapshot) {
  char when[64];
  std::snprintf(when, sizeof when, "%.4f", snapshot.time());
  return when;
}
}  // namespace

bool NonFiniteGuard::AfterStep(const StepSnapshot& snapshot, std::string* error) {
  if (const Vessel* bad = FirstNonFiniteVessel(snapshot)) {
    *error = "vessel '" + bad->name() +
             "' reached a position, velocity, attitude or turn rate that is not a "
             "finite number at t = " +
             When(snapshot) + " s; the run stops there";
    return false;
  }
  int beyond = -1;  // no string made each step: only a message needs the item's text
  if (const Vessel* outside = FirstBeyond(snapshot, &beyond)) {
    *error = "vessel '" + outside->name() + "' reached " + SavedItemText(beyond) + " at t = " + When(snapshot) +
             " s, more than a scenario can hold; the run stops there";
    return false;
  }
  return true;
}

}  // namespace sim
