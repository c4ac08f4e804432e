#include "sim/report/report_series.h"

#include <cmath>
#include <cstdlib>

namespace sim {

void ReportSeries::Begin(const std::vector<std::string>& names, double t0) {
  fleet_ = names.size();
  vessels_.resize(std::min(fleet_, kReportVessels));
  for (std::size_t i = 0; i < vessels_.size(); ++i) {
    vessels_[i].vessel = names[i];
    vessels_[i].quantities.assign(static_cast<std::size_t>(ReportQuantity::kCount), SeriesEnvelope());
  }
  t0_ = t1_ = t0;
}

namespace {

// The plotted quantities that are trace columns, by their names in the one list; by ReportQuantity.
const TraceColumn* Column(const char* name) {
  const TraceColumn* column = FindTraceColumn(name);
  if (!column || !column->number) std::abort();  // a name the list does not hold: a build that cannot plot
  return column;
}
const TraceColumn* const kPlotted[] = {Column("pipe_pos"),     Column("pump_state"),   Column("propellant_kg"),
                                       Column("vrot_x_deg_s"), Column("vrot_y_deg_s"), Column("vrot_z_deg_s")};
static_assert(sizeof kPlotted / sizeof kPlotted[0] == static_cast<std::size_t>(ReportQuantity::kSpeed),
              "a column for every quantity before the speed");

}  // namespace

void ReportSeries::Add(double t, std::size_t vessel, const TraceRow& row) {
  if (vessel >= vessels_.size()) return;
  t1_ = t;
  std::vector<SeriesEnvelope>& q = vessels_[vessel].quantities;
  for (std::size_t i = 0; i < sizeof kPlotted / sizeof kPlotted[0]; ++i) q[i].Add(t, kPlotted[i]->number(row));
  // The speed is the one quantity the trace has no column of: the velocity's length.
  q[static_cast<std::size_t>(ReportQuantity::kSpeed)].Add(t, std::sqrt(row.vel.x * row.vel.x + row.vel.y * row.vel.y +
                                                                       row.vel.z * row.vel.z));
}

bool ReportSeries::Start(const StepSnapshot& snapshot, std::string* error) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < snapshot.size() && i < kReportVessels; ++i) names.emplace_back(snapshot.row(i).vessel);
  Begin(names, snapshot.time());
  fleet_ = snapshot.size();
  return AfterStep(snapshot, error);
}

bool ReportSeries::AfterStep(const StepSnapshot& snapshot, std::string*) {
  for (std::size_t i = 0; i < vessels_.size(); ++i) Add(snapshot.time(), i, snapshot.row(i));
  return true;
}

}  // namespace sim
