/*
 * Gathers what the report shows of a flight. FlightEvents puts the script's events into words with
 * DescribeScriptEvent, adds the dockings and the recorded events, and sorts them all by time.
 * FinalPumps reads each vessel's pump, propellant and docking state as they stand when it is
 * called.
 */
#include "sim/report/flight_report.h"

#include <algorithm>
#include <cstdio>

#include "sim/flight/craft.h"
#include "sim/world/thruster_groups.h"

namespace sim {

std::string DescribeScriptEvent(const ScriptEvent& event) {
  char level[32];
  std::snprintf(level, sizeof level, "%g", event.level);
  switch (event.kind) {
    case ScriptEventKind::kKey: return "key " + std::to_string(event.code) + (event.down ? "" : " up");
    case ScriptEventKind::kClick: return "click " + std::to_string(event.code);
    case ScriptEventKind::kClickAt: {
      char at[64];
      std::snprintf(at, sizeof at, "click-at %g %g", event.u, event.v);
      return at;
    }
    case ScriptEventKind::kThrust: {
      // A code without a group name is shown as its number.
      const char* group = ThrusterGroupName(static_cast<THGROUP_TYPE>(event.code));
      return "thrust " + (group ? std::string(group) : std::to_string(event.code)) + " " + level;
    }
    case ScriptEventKind::kFocus: return "focus " + event.text;
    case ScriptEventKind::kSave: return "save " + event.text;
  }
  return "";
}

std::vector<FlightEvent> FlightEvents(const Script& script, double until, const std::vector<RecordedEvent>& recorded,
                                      const std::vector<std::string>& effects,
                                      const std::vector<FlightEvent>& docking) {
  std::vector<FlightEvent> events;
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    const ScriptEvent& e = script.events[i];
    // The limit itself is excluded: with until = 10, an event at 10 is left out.
    if (e.time >= until) continue;
    std::string text = DescribeScriptEvent(e);
    // The index is the event's place in the script, not in the list being built, so skipped events
    // do not shift the effects. The effects may be fewer than the events.
    if (i < effects.size() && !effects[i].empty()) text += ": " + effects[i];
    // Without @VESSEL an event goes to the vessel that has the focus at its time.
    events.push_back(FlightEvent{e.time, "script", e.vessel.empty() ? "(focus)" : e.vessel, text});
  }
  events.insert(events.end(), docking.begin(), docking.end());
  for (const RecordedEvent& e : recorded) {
    events.push_back(FlightEvent{e.time, "recorder", e.vessel, e.type + (e.text.empty() ? "" : " " + e.text)});
  }
  // Being stable, the sort keeps the order of insertion at equal times: script, docking, recorder.
  std::stable_sort(events.begin(), events.end(), [](const FlightEvent& a, const FlightEvent& b) { return a.t < b.t; });
  return events;
}

std::vector<ReportPump> FinalPumps(const Simulation& simulation) {
  std::vector<ReportPump> pumps;
  PumpProbe probe;
  for (const auto& vessel : simulation.world().vessels()) {
    const PumpReading pump = probe.Read(simulation, *vessel);
    pumps.push_back(
        ReportPump{vessel->name(), pump.state, pump.pos, vessel->PropellantMass(), vessel->docked_to() != nullptr});
  }
  return pumps;
}

}  // namespace sim
