// The pump pipe: its shared transform, the start of each motion and the travel per time step.
#include "pump/pump.h"

namespace {
// One transform for every vessel of the class; the host keeps its address and that of the group list.
UINT pipeGroups[1];
MGROUP_TRANSLATE pipeTransform;
bool pipeTransformFilled = false;
}  // namespace

void Pump::DefineAnimation() {
  if (!pipeTransformFilled) {
    pipeGroups[0] = 13;
    pipeTransform.mesh = 0;
    pipeTransform.grp = pipeGroups;
    pipeTransform.ngrp = 1;
    pipeTransform.shift = _V(0.0, 0.0, -1.02);  // out towards the rear
    pipeTransformFilled = true;
  }
  anim = vessel_.CreateAnimation(0.0);
  vessel_.AddAnimationComponent(anim, 0.0, 1.0, &pipeTransform, nullptr);
}

void Pump::ShowPosition() const { vessel_.SetAnimation(anim, pos); }

void Pump::Start(int motion) {
  state = motion;
  vessel_.RecordEvent("PIPE", motion == PUMP_RETRACT ? "IN" : "OUT");
}

void Pump::Toggle() {
  if (state == PUMP_LOCKED || state == PUMP_RETRACT) {
    Start(PUMP_DEPLOY);
  } else {
    Start(PUMP_RETRACT);
  }
}

int Pump::ConsumeKey(DWORD key, bool down) {
  if (!down) return 0;
  // Replays carry the recorded pump events; a live key press would double them.
  if (vessel_.Playback()) return 0;
  if (key != PUMP_KEY) return 0;
  Toggle();
  return 1;
}

void Pump::Step(double simdt) {
  if (state < PUMP_RETRACT) return;
  double d = simdt * PUMP_PIPE_RATE;
  // Arrival counts the end value; clamping keeps an exact end value, so arrival shows one step later.
  if (state == PUMP_RETRACT) {
    if (!(pos > 0.0)) {
      state = PUMP_LOCKED;
    } else if (pos - d < 0.0) {
      pos = 0.0;
    } else {
      pos = pos - d;
    }
  } else {
    if (!(pos < 1.0)) {
      state = PUMP_READY;
    } else if (pos + d > 1.0) {
      pos = 1.0;
    } else {
      pos = pos + d;
    }
  }
  vessel_.SetAnimation(anim, pos);
}
