#include "sim/report/report_series.h"

#include <cmath>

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

void ReportSeries::Add(double t, std::size_t vessel, const TraceRow& row) {
  if (vessel >= vessels_.size()) return;
  t1_ = t;
  std::vector<SeriesEnvelope>& q = vessels_[vessel].quantities;
  auto add = [&](ReportQuantity what, double y) { q[static_cast<std::size_t>(what)].Add(t, y); };
  add(ReportQuantity::kPipePos, row.pipe_pos);
  add(ReportQuantity::kPumpState, row.pump_state);
  add(ReportQuantity::kPropellant, row.propellant_kg);
  add(ReportQuantity::kVrotX, row.vrot_deg_s.x);
  add(ReportQuantity::kVrotY, row.vrot_deg_s.y);
  add(ReportQuantity::kVrotZ, row.vrot_deg_s.z);
  add(ReportQuantity::kSpeed, std::sqrt(row.vel.x * row.vel.x + row.vel.y * row.vel.y + row.vel.z * row.vel.z));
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
