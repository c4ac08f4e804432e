// What a command adds to a flight beyond the flight's own observers: the report's end, the live page's
// pacing. Every call comes on the flight's thread, in the order listed.
#pragma once

#include <string>
#include <vector>

namespace sim {

class FlightHooks {
 public:
  virtual ~FlightHooks() = default;
  // Between two steps, before what is due is applied; false ends the flight with *error.
  virtual bool BeforeStep(std::string* error) {
    (void)error;
    return true;
  }
  // After the observers and the recording ended: the files the hook's observers wrote, for the summary.
  virtual void ListFiles(std::vector<std::string>* files) { (void)files; }
  // At the end of a flight that was not cut short, after its save: the pictures and the report.
  virtual bool WriteOutputs(std::vector<std::string>* files, std::string* error) {
    (void)files;
    (void)error;
    return true;
  }
};

}  // namespace sim
