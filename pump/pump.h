// The pump: its state, the pipe's position and the animation that shows it, with everything that
// moves, saves or replays them. The vessel it belongs to is handed to each call that needs the host
// (animation, recorder), so the pump knows nothing of the class that holds it (handed in, not kept: no
// load of a reference on every step).
#pragma once

#include "host/vessel_api.h"
#include "pump/pump_state.h"

class Pump {
 public:
  // Creates the pipe's animation on the vessel (the shared transform filled on the first call).
  void DefineAnimation(const VESSEL& vessel);
  // Shows the pipe where it is: a pipe loaded at rest is shown nowhere else until it moves.
  void ShowPosition(const VESSEL& vessel) const;

  // Starts a motion (PUMP_RETRACT or PUMP_DEPLOY) and records it as a "PIPE" event.
  void Start(const VESSEL& vessel, int motion);
  // Reverses a moving pipe, deploys a locked one, retracts anything else.
  void Toggle(const VESSEL& vessel);
  // The pump key, pressed outside a replay, toggles the pump (1 = consumed).
  int ConsumeKey(const VESSEL& vessel, DWORD key, bool down);
  // Moves a pipe that is on its way; a resting pipe is left alone. Inline, below: it runs for every
  // vessel every step, and so the vessel's callback compiles to the code it had when the motion was its own.
  void Step(const VESSEL& vessel, double simdt);

  // Writes "PIPE" unless the pump is locked.
  void Save(FILEHANDLE scn) const;
  // Reads a scenario line that is the pump's ("PIPE..."); false for any other line.
  bool LoadLine(const char* line);
  // A recorded "PIPE" event starts its motion; false for any other event.
  bool PlaybackEvent(const VESSEL& vessel, const char* event_type, const char* event);

  int state = PUMP_LOCKED;  // PumpState, or whatever number a scenario held
  double pos = 0.0;         // 0.0 stowed ... 1.0 fully out
  unsigned int anim = 0;    // host animation id of the pipe
};

inline void Pump::Step(const VESSEL& vessel, double simdt) {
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
  vessel.SetAnimation(anim, pos);
}
