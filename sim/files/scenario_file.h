// Scenario files in the host's format:
//
//   BEGIN_DESC            optional free text, kept as it stands
//   ...
//   END_DESC
//   BEGIN_SHIPS
//   NAME:CLASS            one block a vessel; NAME has no blanks or ':', CLASS is a plain module name
//     ITEM VALUES         the host's items (POS VEL ATT VROT PRPLEVEL DOCKED) or the module's
//   END
//   END_SHIPS
//
// Indentation is not significant; blank lines are skipped.
#pragma once

#include <string>
#include <vector>

#include "sim/files/scenario_io.h"

namespace sim {

struct ScenarioShip {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<ScenarioLine> items;
};

struct ScenarioFile {
  std::string path;  // for messages
  std::string description;
  std::vector<ScenarioShip> ships;
};

// Parses text; on error returns false with "PATH:LINE: message". Host items must be well formed; the
// module's items are passed on as they stand.
bool ParseScenario(const std::string& text, const std::string& path, ScenarioFile* out, std::string* error);
bool ReadScenarioFile(const std::string& path, ScenarioFile* out, std::string* error);

std::string FormatScenario(const ScenarioFile& scenario);
bool WriteScenarioFile(const std::string& path, const ScenarioFile& scenario, std::string* error);

}  // namespace sim
