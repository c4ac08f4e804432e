// Value types and opaque handles of the host interface. Handles are owned by the host; the module
// stores some of them and never looks inside.
#pragma once

#include "host/platform.h"

typedef void* OBJHANDLE;
typedef void* FILEHANDLE;
typedef void* MESHHANDLE;
typedef void* SURFHANDLE;
typedef void* PROPELLANT_HANDLE;
typedef void* THRUSTER_HANDLE;
typedef void* THGROUP_HANDLE;
typedef void* ANIMATIONCOMPONENT_HANDLE;
typedef void* VISHANDLE;
typedef void* PANELHANDLE;

// A union as the host declares it: the decorated names of the calls that take one depend on it.
union VECTOR3 {
  double data[3];
  struct {
    double x, y, z;
  };
};

// The simulator's own name for it, which module code calls.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
inline VECTOR3 _V(double x, double y, double z) { return VECTOR3{{x, y, z}}; }

// Thruster group types the host knows; the attitude cluster uses 3..14.
enum THGROUP_TYPE {
  THGROUP_MAIN = 0,
  THGROUP_RETRO = 1,
  THGROUP_HOVER = 2,
  THGROUP_ATT_PITCHUP = 3,
  THGROUP_ATT_PITCHDOWN = 4,
  THGROUP_ATT_YAWLEFT = 5,
  THGROUP_ATT_YAWRIGHT = 6,
  THGROUP_ATT_BANKLEFT = 7,
  THGROUP_ATT_BANKRIGHT = 8,
  THGROUP_ATT_RIGHT = 9,
  THGROUP_ATT_LEFT = 10,
  THGROUP_ATT_UP = 11,
  THGROUP_ATT_DOWN = 12,
  THGROUP_ATT_FORWARD = 13,
  THGROUP_ATT_BACK = 14,
  THGROUP_USER = 0x40
};

// Head-up display placement in the virtual cockpit.
struct VCHUDSPEC {
  DWORD nmesh;
  DWORD ngroup;
  VECTOR3 hudcnt;
  double size;
};

// A multi-function display shown on one mesh group.
struct VCMFDSPEC {
  DWORD nmesh;
  DWORD ngroup;
};

struct HUDPAINTSPEC {
  int W, H;
  int CX, CY;
  double Scale;
  int Markersize;
};

namespace oapi {
// The host's drawing surface for the HUD; the module only passes it on.
class Sketchpad;
}  // namespace oapi

// Mouse events of the cockpit areas.
#define PANEL_MOUSE_IGNORE 0x00
#define PANEL_MOUSE_LBDOWN 0x01
#define PANEL_MOUSE_RBDOWN 0x02
#define PANEL_MOUSE_LBUP 0x04
#define PANEL_MOUSE_RBUP 0x08
#define PANEL_MOUSE_LBPRESSED 0x10
#define PANEL_MOUSE_RBPRESSED 0x20
#define PANEL_MOUSE_ONREPLAY 0x40

// Redraw and background modes of the cockpit areas.
#define PANEL_REDRAW_NEVER 0x00
#define PANEL_REDRAW_ALWAYS 0x01
#define PANEL_MAP_NONE 0x00
#define PANEL_MAP_BACKGROUND 0x01

// Mesh visibility.
#define MESHVIS_EXTERNAL 0x01
#define MESHVIS_COCKPIT 0x02
#define MESHVIS_VC 0x04
