// The CSV trace of a run: one row per vessel after every step.
#pragma once

#include <cstdio>
#include <string>

namespace sim {

class Simulation;
class Vessel;

// What a vessel's pump shows to the host: the state and position it would save now.
struct PumpProbe {
  int state = 0;
  double pos = 0;
};
PumpProbe ProbePump(const Simulation& simulation, const Vessel& vessel);

class TraceCsv {
 public:
  TraceCsv() = default;
  ~TraceCsv();
  TraceCsv(const TraceCsv&) = delete;
  TraceCsv& operator=(const TraceCsv&) = delete;

  bool Open(const std::string& path, std::string* error);
  void WriteRows(const Simulation& simulation);
  bool Close(std::string* error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace sim
