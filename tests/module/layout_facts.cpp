// Prints the layout of the host's records as this compiler (MinGW g++) builds them: callback slots,
// sizes, base and field offsets, one fact a line. cmake/check_ms_layout.cmake compares the lines with
// clang's dump of the same records under the Microsoft ABI.
#include <cstddef>
#include <cstdio>
#include <string>

#include "host/transform.h"
#include "host/vessel_api.h"
#include "tests/fixtures/vtable_slot.h"

// offsetof on the classes with virtual functions: g++ lays them out like any other here.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using vxtest::Slot;

// The declaration as clang prints it, without the spaces.
std::string Compact(const char* text) {
  // Spacing is no part of a declaration, so dropping it lets differently spaced texts match: (int,
  // const HUDPAINTSPEC*, HDC) becomes (int,constHUDPAINTSPEC*,HDC).
  std::string out;
  for (const char* c = text; *c; ++c)
    if (*c != ' ') out += *c;
  return out;
}

void PrintSlot(long slot, const char* declaration) { std::printf("slot %ld %s\n", slot, Compact(declaration).c_str()); }

// Params brings its own parentheses, so a whole parameter list, commas included, passes as one
// macro argument. The cast names return type and parameters exactly, which picks one overload and
// fails to compile if no such declaration exists. clbkRCSMode with (int) prints as
// VESSEL2::clbkRCSMode(int).
#define VX_SLOT(Class, name, Ret, Params) \
  PrintSlot(Slot(static_cast<Ret(Class::*) Params>(&Class::name)), #Class "::" #name #Params)

template <typename T>
void PrintSize(const char* name) {
  std::printf("size %s %u align %u\n", name, unsigned(sizeof(T)), unsigned(alignof(T)));
}

// The offset of base B within an object of class D.
template <typename D, typename B>
void PrintBase(const char* derived, const char* base) {
  // Raw storage takes the place of a D, so no constructor has to run. That is enough for a
  // non-virtual base, where the conversion adds a fixed number of bytes; a virtual base would need
  // a constructed object. A null pointer would not do, since it converts to null whatever the
  // offset. Subtracting unsigned char pointers gives the result in bytes.
  alignas(D) unsigned char storage[sizeof(D)];
  D* object = reinterpret_cast<D*>(storage);
  long offset = reinterpret_cast<unsigned char*>(static_cast<B*>(object)) - storage;
  std::printf("base %s %s %ld\n", derived, base, offset);
}

#define VX_FIELD(Record, field) std::printf("field %s %s %u\n", #Record, #field, unsigned(offsetof(Record, field)))

// VESSEL's fields are protected: a derived class may name them, and it adds nothing.
class VesselFields : public VESSEL {
 public:
  static void Print() {
    // The offsets are taken through VesselFields, since protected members can't be named through
    // VESSEL here, but printed under VESSEL, the record they describe.
    std::printf("field VESSEL hVessel %u\n", unsigned(offsetof(VesselFields, hVessel)));
    std::printf("field VESSEL flightmodel %u\n", unsigned(offsetof(VesselFields, flightmodel)));
    std::printf("field VESSEL version %u\n", unsigned(offsetof(VesselFields, version)));
  }
};
// If the derived class grew, its offsets could no longer be given out as VESSEL's, so the build
// stops instead.
static_assert(sizeof(VesselFields) == sizeof(VESSEL), "VesselFields adds nothing to VESSEL");

}  // namespace

int main() {
  VX_SLOT(VESSEL2, clbkSetClassCaps, void, (FILEHANDLE));
  VX_SLOT(VESSEL2, clbkSaveState, void, (FILEHANDLE));
  VX_SLOT(VESSEL2, clbkLoadStateEx, void, (FILEHANDLE, void*));
  VX_SLOT(VESSEL2, clbkSetStateEx, void, (const void*));
  VX_SLOT(VESSEL2, clbkPostCreation, void, ());
  VX_SLOT(VESSEL2, clbkFocusChanged, void, (bool, OBJHANDLE, OBJHANDLE));
  VX_SLOT(VESSEL2, clbkPreStep, void, (double, double, double));
  VX_SLOT(VESSEL2, clbkPostStep, void, (double, double, double));
  VX_SLOT(VESSEL2, clbkPlaybackEvent, bool, (double, double, const char*, const char*));
  VX_SLOT(VESSEL2, clbkVisualCreated, void, (VISHANDLE, int));
  VX_SLOT(VESSEL2, clbkVisualDestroyed, void, (VISHANDLE, int));
  VX_SLOT(VESSEL2, clbkDrawHUD, void, (int, const HUDPAINTSPEC*, HDC));
  VX_SLOT(VESSEL2, clbkRCSMode, void, (int));
  VX_SLOT(VESSEL2, clbkADCtrlMode, void, (DWORD));
  VX_SLOT(VESSEL2, clbkHUDMode, void, (int));
  VX_SLOT(VESSEL2, clbkMFDMode, void, (int, int));
  VX_SLOT(VESSEL2, clbkNavMode, void, (int, bool));
  VX_SLOT(VESSEL2, clbkDockEvent, void, (int, OBJHANDLE));
  VX_SLOT(VESSEL2, clbkAnimate, void, (double));
  VX_SLOT(VESSEL2, clbkConsumeDirectKey, int, (char*));
  VX_SLOT(VESSEL2, clbkConsumeBufferedKey, int, (DWORD, bool, char*));
  VX_SLOT(VESSEL2, clbkLoadGenericCockpit, bool, ());
  VX_SLOT(VESSEL2, clbkLoadPanel, bool, (int));
  VX_SLOT(VESSEL2, clbkPanelMouseEvent, bool, (int, int, int, int));
  VX_SLOT(VESSEL2, clbkPanelRedrawEvent, bool, (int, int, SURFHANDLE));
  VX_SLOT(VESSEL2, clbkLoadVC, bool, (int));
  VX_SLOT(VESSEL2, clbkVCMouseEvent, bool, (int, int, VECTOR3&));
  VX_SLOT(VESSEL2, clbkVCRedrawEvent, bool, (int, int, SURFHANDLE));
  // VESSEL3 has these two under VESSEL2's names with an added void* parameter, so the parameter
  // list tells the overloads apart, both in the cast and in the printed line.
  VX_SLOT(VESSEL3, clbkPanelMouseEvent, bool, (int, int, int, int, void*));
  VX_SLOT(VESSEL3, clbkPanelRedrawEvent, bool, (int, int, SURFHANDLE, void*));
  VX_SLOT(VESSEL3, clbkGeneric, int, (int, int, void*));
  VX_SLOT(VESSEL3, clbkLoadPanel2D, bool, (int, PANELHANDLE, DWORD, DWORD));
  // This form returns bool where VESSEL2's clbkDrawHUD returns void. The cast needs the right one,
  // though the output shows only the parameters.
  VX_SLOT(VESSEL3, clbkDrawHUD, bool, (int, const HUDPAINTSPEC*, oapi::Sketchpad*));
  VX_SLOT(VESSEL3, clbkRenderHUD, void, (int, const HUDPAINTSPEC*, SURFHANDLE));
  VX_SLOT(VESSEL3, clbkGetRadiationForce, void, (const VECTOR3&, VECTOR3&, VECTOR3&));
  // The const belongs to the member function's type, so it travels inside Params and shows in the
  // line as Type()const.
  VX_SLOT(MGROUP_TRANSFORM, Type, MGROUP_TRANSFORM::TYPE, () const);
  VX_SLOT(MGROUP_TRANSLATE, Type, MGROUP_TRANSFORM::TYPE, () const);

  PrintSize<VESSEL>("VESSEL");
  VesselFields::Print();
  PrintSize<VESSEL2>("VESSEL2");
  PrintBase<VESSEL2, VESSEL>("VESSEL2", "VESSEL");
  PrintSize<VESSEL3>("VESSEL3");
  PrintBase<VESSEL3, VESSEL2>("VESSEL3", "VESSEL2");
  PrintBase<VESSEL3, VESSEL>("VESSEL3", "VESSEL");

  PrintSize<VECTOR3>("VECTOR3");
  // If data shares storage with x, y and z, data and x print the same offset.
  VX_FIELD(VECTOR3, data);
  VX_FIELD(VECTOR3, x);
  VX_FIELD(VECTOR3, y);
  VX_FIELD(VECTOR3, z);

  PrintSize<MGROUP_TRANSFORM>("MGROUP_TRANSFORM");
  VX_FIELD(MGROUP_TRANSFORM, mesh);
  VX_FIELD(MGROUP_TRANSFORM, grp);
  VX_FIELD(MGROUP_TRANSFORM, ngrp);
  PrintSize<MGROUP_TRANSLATE>("MGROUP_TRANSLATE");
  PrintBase<MGROUP_TRANSLATE, MGROUP_TRANSFORM>("MGROUP_TRANSLATE", "MGROUP_TRANSFORM");
  VX_FIELD(MGROUP_TRANSLATE, shift);

  PrintSize<VCHUDSPEC>("VCHUDSPEC");
  VX_FIELD(VCHUDSPEC, nmesh);
  VX_FIELD(VCHUDSPEC, ngroup);
  VX_FIELD(VCHUDSPEC, hudcnt);
  VX_FIELD(VCHUDSPEC, size);
  PrintSize<VCMFDSPEC>("VCMFDSPEC");
  VX_FIELD(VCMFDSPEC, nmesh);
  VX_FIELD(VCMFDSPEC, ngroup);
  // clbkDrawHUD gets this record by pointer, so caller and callee must agree on the field offsets
  // to read the same values.
  PrintSize<HUDPAINTSPEC>("HUDPAINTSPEC");
  VX_FIELD(HUDPAINTSPEC, W);
  VX_FIELD(HUDPAINTSPEC, H);
  VX_FIELD(HUDPAINTSPEC, CX);
  VX_FIELD(HUDPAINTSPEC, CY);
  VX_FIELD(HUDPAINTSPEC, Scale);
  VX_FIELD(HUDPAINTSPEC, Markersize);
  // Zero whatever the numbers are, since nothing is compared here.
  return 0;
}
