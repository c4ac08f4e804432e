// The pump pipe: its shared transform, the start of each motion and the travel per time step.
#include "vessel/veltrix.h"

namespace {
// One transform for every vessel of the class; the host keeps its address and that of the group list.
UINT pipeGroups[1];
MGROUP_TRANSLATE pipeTransform;
bool pipeTransformFilled = false;
}  // namespace

void VELTRIX::DefinePipeAnimation() {
  if (!pipeTransformFilled) {
    pipeGroups[0] = 13;
    pipeTransform.mesh = 0;
    pipeTransform.grp = pipeGroups;
    pipeTransform.ngrp = 1;
    pipeTransform.shift = _V(0.0, 0.0, -1.02);  // out towards the rear
    pipeTransformFilled = true;
  }
  pipeAnim = CreateAnimation(0.0);
  AddAnimationComponent(pipeAnim, 0.0, 1.0, &pipeTransform, nullptr);
}

void VELTRIX::SetPumpState(int state) {
  pumpState = state;
  RecordEvent("PIPE", state == PUMP_RETRACT ? "IN" : "OUT");
}

void VELTRIX::TogglePump() {
  if (pumpState == PUMP_LOCKED || pumpState == PUMP_RETRACT) {
    SetPumpState(PUMP_DEPLOY);
  } else {
    SetPumpState(PUMP_RETRACT);
  }
}

int VELTRIX::clbkConsumeBufferedKey(DWORD key, bool down, char*) {
  if (!down) return 0;
  // Replays carry the recorded pump events; a live key press would double them.
  if (Playback()) return 0;
  if (key != PUMP_KEY) return 0;
  TogglePump();
  return 1;
}

void VELTRIX::clbkPostStep(double, double simdt, double) {
  if (pumpState < PUMP_RETRACT) return;
  double d = simdt * PUMP_PIPE_RATE;
  // Arrival counts the end value; clamping keeps an exact end value, so arrival shows one step later.
  if (pumpState == PUMP_RETRACT) {
    if (!(pipePos > 0.0)) {
      pumpState = PUMP_LOCKED;
    } else if (pipePos - d < 0.0) {
      pipePos = 0.0;
    } else {
      pipePos = pipePos - d;
    }
  } else {
    if (!(pipePos < 1.0)) {
      pumpState = PUMP_READY;
    } else if (pipePos + d > 1.0) {
      pipePos = 1.0;
    } else {
      pipePos = pipePos + d;
    }
  }
  SetAnimation(pipeAnim, pipePos);
}
