// The pump in scenario files and replays: the "PIPE" item and recorded "PIPE" events.
#include "host/oapi.h"
#include "pump/pipe_item.h"
#include "pump/pump.h"
#include "pump/text_compare.h"

void Pump::Save(FILEHANDLE scn) const {
  if (state == PUMP_LOCKED) return;
  char item[] = "PIPE";
  char value[PIPE_ITEM_BUFFER];
  FormatPipeItem(value, state, pos);
  oapiWriteScenario_string(scn, item, value);
}

bool Pump::LoadLine(const char* line) {
  // Any line starting with the four letters is ours, even a longer word.
  if (!PrefixEqualNoCase(line, "PIPE", 4)) return false;
  ParsePipeItem(line + 4, &state, &pos);
  return true;
}

bool Pump::PlaybackEvent(const VESSEL& vessel, const char* event_type, const char* event) {
  if (!EqualNoCase(event_type, "PIPE")) return false;
  Start(vessel, EqualNoCase(event, "IN") ? PUMP_RETRACT : PUMP_DEPLOY);
  return true;
}
