// The pump: its state, the pipe's position and the animation that shows it, with everything that
// moves, saves or replays them. The vessel it belongs to is handed in for the host's calls (animation,
// recorder), so the pump knows nothing of the class that holds it.
#pragma once

#include "host/vessel_api.h"
#include "pump/pump_state.h"

class Pump {
 public:
  explicit Pump(const VESSEL& vessel) : vessel_(vessel) {}

  // Creates the pipe's animation on the vessel (the shared transform filled on the first call).
  void DefineAnimation();
  // Shows the pipe where it is: a pipe loaded at rest is shown nowhere else until it moves.
  void ShowPosition() const;

  // Starts a motion (PUMP_RETRACT or PUMP_DEPLOY) and records it as a "PIPE" event.
  void Start(int motion);
  // Reverses a moving pipe, deploys a locked one, retracts anything else.
  void Toggle();
  // The pump key, pressed outside a replay, toggles the pump (1 = consumed).
  int ConsumeKey(DWORD key, bool down);
  // Moves a pipe that is on its way; a resting pipe is left alone.
  void Step(double simdt);

  // Writes "PIPE" unless the pump is locked.
  void Save(FILEHANDLE scn) const;
  // Reads a scenario line that is the pump's ("PIPE..."); false for any other line.
  bool LoadLine(const char* line);
  // A recorded "PIPE" event starts its motion; false for any other event.
  bool PlaybackEvent(const char* event_type, const char* event);

  int state = PUMP_LOCKED;  // PumpState, or whatever number a scenario held
  double pos = 0.0;         // 0.0 stowed ... 1.0 fully out
  unsigned int anim = 0;    // host animation id of the pipe

 private:
  const VESSEL& vessel_;
};
