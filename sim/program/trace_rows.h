// The trace of a flight: a row for every vessel of the session, built from what the host keeps and
// what the vessel would save.
#pragma once

#include <string>

#include "sim/files/trace_csv.h"
#include "sim/program/pump_probe.h"
#include "sim/session/simulation.h"

namespace sim {

// The row of one vessel now; the probe is the caller's, to be reused.
TraceRow MakeTraceRow(const Simulation& simulation, const Vessel& vessel, PumpProbe* probe);

class FlightTrace {
 public:
  bool Open(const std::string& path, std::string* error) { return csv_.Open(path, error); }
  bool is_open() const { return csv_.is_open(); }
  // A row for every vessel at the session's current time; allocates nothing after warm-up. False with
  // the system's reason as soon as a write fails.
  bool WriteRows(const Simulation& simulation, std::string* error);
  bool Close(std::string* error) { return csv_.Close(error); }
  std::string Abandon() { return csv_.Abandon(); }

 private:
  TraceCsv csv_;
  PumpProbe probe_;
};

}  // namespace sim
