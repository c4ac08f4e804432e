// The pump pipe: its shared transform, the start of each motion and the travel per time step.
#include "pump/pump.h"

namespace {
// One transform for every vessel of the class; the host keeps its address and that of the group list.
UINT pipeGroups[1];
MGROUP_TRANSLATE pipeTransform;
bool pipeTransformFilled = false;
}  // namespace

void Pump::DefineAnimation(const VESSEL& vessel) {
  if (!pipeTransformFilled) {
    pipeGroups[0] = 13;
    pipeTransform.mesh = 0;
    pipeTransform.grp = pipeGroups;
    pipeTransform.ngrp = 1;
    pipeTransform.shift = _V(0.0, 0.0, -1.02);  // out towards the rear
    pipeTransformFilled = true;
  }
  anim = vessel.CreateAnimation(0.0);
  vessel.AddAnimationComponent(anim, 0.0, 1.0, &pipeTransform, nullptr);
}

void Pump::ShowPosition(const VESSEL& vessel) const { vessel.SetAnimation(anim, pos); }

void Pump::Start(const VESSEL& vessel, int motion) {
  state = motion;
  vessel.RecordEvent("PIPE", motion == PUMP_RETRACT ? "IN" : "OUT");
}

void Pump::Toggle(const VESSEL& vessel) {
  if (state == PUMP_LOCKED || state == PUMP_RETRACT) {
    Start(vessel, PUMP_DEPLOY);
  } else {
    Start(vessel, PUMP_RETRACT);
  }
}

int Pump::ConsumeKey(const VESSEL& vessel, DWORD key, bool down) {
  if (!down) return 0;
  // Replays carry the recorded pump events; a live key press would double them.
  if (vessel.Playback()) return 0;
  if (key != PUMP_KEY) return 0;
  Toggle(vessel);
  return 1;
}
