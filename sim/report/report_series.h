// The report's plots collected as the flight goes: a step observer that keeps, for the first
// kReportVessels vessels, each plotted quantity thinned as it comes (SeriesEnvelope), so the report's
// memory is bounded whatever the length of the flight or the size of the fleet.
#pragma once

#include <string>
#include <vector>

#include "sim/flight/step_observer.h"
#include "sim/report/envelope.h"

namespace sim {

constexpr std::size_t kReportVessels = 8;  // plotted; a larger fleet is said on the page

// What is plotted of one vessel against time: trace columns read through the column list, in this order,
// and the speed.
enum class ReportQuantity { kPipePos, kPumpState, kPropellant, kVrotX, kVrotY, kVrotZ, kSpeed, kCount };

struct VesselSeries {
  std::string vessel;
  std::vector<SeriesEnvelope> quantities;  // by ReportQuantity
};

class ReportSeries : public StepObserver {
 public:
  bool Start(const StepSnapshot& snapshot, std::string* error) override;
  bool AfterStep(const StepSnapshot& snapshot, std::string* error) override;

  // What Start and AfterStep do with a snapshot, for whoever has rows without a flight: Begin with the
  // fleet's names (the first kReportVessels are kept), then Add each row as it comes.
  void Begin(const std::vector<std::string>& names, double t0);
  void Add(double t, std::size_t vessel, const TraceRow& row);

  const std::vector<VesselSeries>& vessels() const { return vessels_; }
  std::size_t fleet() const { return fleet_; }  // vessels in the flight, plotted or not
  double t0() const { return t0_; }
  double t1() const { return t1_; }

 private:
  std::vector<VesselSeries> vessels_;
  std::size_t fleet_ = 0;
  double t0_ = 0, t1_ = 0;
};

}  // namespace sim
