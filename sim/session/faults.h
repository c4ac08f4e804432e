// Host calls that a test can make fail on purpose, to drive the module's failure paths.
#pragma once

namespace sim {

struct Faults {
  bool mesh_load_fails = false;    // oapiLoadMeshGlobal gives null
  bool font_create_fails = false;  // CreateFontA gives null (native GDI)
  bool base_hud_fails = false;     // the default HUD reports that it drew nothing
  bool null_dc = false;            // oapiGetDC hands out no device context
};

}  // namespace sim
