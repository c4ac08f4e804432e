// `veltrix-sim inspect CLASS [--json]`: loads the class's module, creates one vessel of it (with the
// focus, so its cockpit is declared too) and shows what it registered with the host: a table for a
// person, JSON for a tool (the shape docs/formats.md documents under "Inspect JSON").
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace sim {

class Simulation;
class Vessel;

inline constexpr int kInspectJsonVersion = 1;

// What the vessel registered, as the JSON document.
nlohmann::ordered_json InspectVessel(const Simulation& simulation, const Vessel& vessel);
// The same as a table.
std::string InspectTable(const nlohmann::ordered_json& doc);

// argv[0] is "inspect". 0, or 2 for bad usage or a class that cannot be loaded.
int RunInspectCommand(int argc, char** argv);

extern const char kInspectUsage[];

}  // namespace sim
