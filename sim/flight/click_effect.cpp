/*
 * Tells what a click did by comparing the cockpit before and after it. Before paints, then copies
 * the displays, their button labels and the focus vessel's pump state; After reads displays and
 * pump again and joins the differences with "; ". Before has to run first on the same object,
 * since After compares against those copies.
 */
#include "sim/flight/click_effect.h"

#include "sim/flight/craft.h"

namespace sim {
namespace {

int FocusPump(Simulation& simulation) {
  const Vessel* focus = simulation.cockpit_host().focus();
  if (!focus) return -1;
  PumpProbe probe;
  return probe.Read(simulation, *focus).state;
}

void Add(std::string* text, const std::string& part) {
  if (!text->empty()) *text += "; ";
  *text += part;
}

}  // namespace

void ClickEffect::Before() {
  pacer_.PaintNow();
  pump_ = FocusPump(simulation_);
  const MfdSet& mfds = simulation_.mfds();
  for (int m = 0; m < MfdSet::kCount; ++m) {
    displays_[m] = *mfds.Display(m);
    for (int b = 0; b < 12; ++b) {
      const char* label = mfds.ButtonLabel(m, b);
      labels_[m][b] = label ? label : "";
    }
  }
}

std::string ClickEffect::After() {
  const MfdSet& mfds = simulation_.mfds();
  std::string text;
  for (int m = 0; m < MfdSet::kCount; ++m) {
    const Mfd& was = displays_[m];
    const Mfd& now = *mfds.Display(m);
    const std::string name = "MFD " + std::to_string(m);
    if (now.presses != was.presses && now.last_button >= 0 && now.last_button < 12) {
      // The label shown when the click came, as the press itself may have changed the labels.
      const std::string& label = labels_[m][now.last_button];
      Add(&text, name + " button " + std::to_string(now.last_button) + (label.empty() ? "" : " " + label));
    }
    if (now.on != was.on) Add(&text, name + (now.on ? " switched on" : " switched off"));
    const bool picked = now.mode != was.mode && now.mode < mfds.modes().size();
    // One click that picks a mode and leaves the selection page is told once, as "chosen", not as
    // a closed selection plus a new mode.
    if (picked && was.selecting && !now.selecting) {
      Add(&text, name + " mode " + mfds.modes()[now.mode].name + " chosen");  // a button of the selection page
    } else {
      if (now.selecting != was.selecting)
        Add(&text, name + (now.selecting ? " mode selection shown" : " mode selection closed"));
      if (picked) Add(&text, name + " mode " + mfds.modes()[now.mode].name);
    }
    if (now.page != was.page) Add(&text, name + " label page " + std::to_string(now.page + 1));
  }
  const int pump = FocusPump(simulation_);
  // Gaining or losing the focus vessel counts as a change too: -1 prints as "?".
  if (pump != pump_) {
    Add(&text, std::string("pump switch: ") + PumpStateName(pump_) + " to " + PumpStateName(pump));
  }
  return text.empty() ? "no effect" : text;
}

}  // namespace sim
