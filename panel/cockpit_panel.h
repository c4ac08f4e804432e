// The cockpit panel: the virtual cockpit as declared to the host, what a click on each area does and
// how each texture area is painted. It works the vessel's pump and reads its tank; the vessel hands
// both in, so the panel knows nothing of the class that holds it.
#pragma once

#include "host/vessel_api.h"

class Pump;

class CockpitPanel {
 public:
  CockpitPanel(const VESSEL& vessel, Pump& pump) : vessel_(vessel), pump_(pump) {}

  // Declares HUD, displays and, for position 0, every area, on the textures of mesh.
  bool LoadVC(int id, MESHHANDLE mesh) const;
  // That area's one action.
  bool MouseEvent(int id, int event) const;
  // That area's painter; the propellant readout shows what tank holds.
  bool RedrawEvent(int id, SURFHANDLE surf, PROPELLANT_HANDLE tank) const;

 private:
  void PaintPropellantReadout(SURFHANDLE surf, PROPELLANT_HANDLE tank) const;
  void PaintPumpStatus(SURFHANDLE surf) const;

  const VESSEL& vessel_;
  Pump& pump_;
};
