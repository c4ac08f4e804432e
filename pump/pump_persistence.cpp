// The pump in scenario files and replays: the "PIPE" item and recorded "PIPE" events.
#include "pump/pipe_item.h"
#include "pump/text_compare.h"
#include "vessel/veltrix.h"

void VELTRIX::clbkSaveState(FILEHANDLE scn) {
  VESSEL2::clbkSaveState(scn);  // the host's own items come first
  if (pumpState == PUMP_LOCKED) return;
  char item[] = "PIPE";
  char value[PIPE_ITEM_BUFFER];
  FormatPipeItem(value, pumpState, pipePos);
  oapiWriteScenario_string(scn, item, value);
}

void VELTRIX::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  while (oapiReadScenario_nextline(scn, line)) {
    // Any line starting with the four letters is ours, even a longer word.
    if (PrefixEqualNoCase(line, "PIPE", 4)) {
      ParsePipeItem(line + 4, &pumpState, &pipePos);
    } else {
      ParseScenarioLineEx(line, status);
    }
  }
}

bool VELTRIX::clbkPlaybackEvent(double, double, const char* event_type, const char* event) {
  if (!EqualNoCase(event_type, "PIPE")) return false;
  SetPumpState(EqualNoCase(event, "IN") ? PUMP_RETRACT : PUMP_DEPLOY);
  return true;
}
