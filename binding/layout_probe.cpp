// The host's records as clang lays them out for i686-pc-windows-msvc: cmake/check_ms_layout.cmake
// compiles this with -fdump-record-layouts and -fdump-vtable-layouts and compares the dump with what
// the MinGW build has (tests/module/layout_facts.cpp).
#include "host/transform.h"
#include "host/vessel_api.h"

// A class of the module's kind: constructing one makes clang lay out VESSEL3's table.
class LayoutProbe : public VESSEL3 {
 public:
  LayoutProbe() : VESSEL3(nullptr) {}
};

LayoutProbe probe;
MGROUP_TRANSLATE translate;
unsigned sizes[] = {sizeof(VECTOR3), sizeof(VCHUDSPEC), sizeof(VCMFDSPEC), sizeof(HUDPAINTSPEC)};
