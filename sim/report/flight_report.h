// What a flight hands its report: the summary, the script's and the recorder's events, in time order.
#pragma once

#include <string>
#include <vector>

#include "sim/files/script.h"
#include "sim/report/report_page.h"
#include "sim/session/simulation.h"

namespace sim {

// "key 25", "thrust back 1", "click 39", "focus Tanker-2": a script event as the report lists it.
std::string DescribeScriptEvent(const ScriptEvent& event);

// The script's events before `until` (those applied), each click with what it did (effects[i] for
// script event i, when there is one), every RecordEvent call of the flight (in a replay, those the
// replayed events led to) and the dockings, sorted by time.
std::vector<FlightEvent> FlightEvents(const Script& script, double until, const std::vector<RecordedEvent>& recorded,
                                      const std::vector<std::string>& effects = {},
                                      const std::vector<FlightEvent>& docking = {});

// The final state of each vessel's pump and tank.
std::vector<ReportPump> FinalPumps(const Simulation& simulation);

}  // namespace sim
