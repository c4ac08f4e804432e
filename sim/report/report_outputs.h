// What a flight's report and pictures need: the observers that collect for them (the report's series,
// the pipe frames, the docking watch) and, at the flight's end, the pictures (--png, the report's
// folder) and the report page.
#pragma once

#include <string>
#include <vector>

#include "sim/flight/flight.h"
#include "sim/judge/expectations.h"
#include "sim/report/dock_watch.h"
#include "sim/report/picture.h"
#include "sim/report/pipe_frames.h"
#include "sim/report/report_series.h"

namespace sim {

class ReportOutputs : public FlightHooks {
 public:
  // Adds its observers and itself to flight, which it outlives.
  explicit ReportOutputs(Flight* flight);

  // The script's expectations, listed on the page and their failures marked on its plots; before Fly.
  void SetExpectations(const ExpectationChecker* checker) { checker_ = checker; }

  void ListFiles(std::vector<std::string>* files) override;
  bool WriteOutputs(std::vector<std::string>* files, std::string* error) override;

 private:
  bool WritePictures(std::vector<std::string>* files, std::string* error);
  bool WriteReportPage(std::vector<std::string>* files, std::string* error);

  Flight& flight_;
  ReportSeries series_;
  PipeFrames pipe_frames_;
  DockWatch docks_;
  std::vector<Picture> pictures_;
  const ExpectationChecker* checker_ = nullptr;
};

}  // namespace sim
