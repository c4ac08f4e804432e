// One call of every host function in host/host_api.inl, each in a C function of its own. Compiled to
// assembly twice, for i686-pc-windows-msvc by clang and by MinGW g++, the one import each function
// makes gives a host function's Microsoft decorated name and its g++ name: cmake/orbiter_def.cmake
// pairs them into binding/orbiter.def. A host/ function missing from the list fails the module's link.
#include "host/module_support.h"
#include "host/oapi.h"
#include "host/vessel_api.h"

// The constructors are called through a placement form of our own: no C++ library headers are
// available to the Microsoft target here.
struct InPlace {};
inline void* operator new(decltype(sizeof 0), void* where, InPlace) noexcept { return where; }

// The calls are compiled, never run: the object they are made on only has to exist.
VESSEL3* vessel = nullptr;
alignas(8) char where[sizeof(VESSEL3)];

// Callbacks are called by qualified name: the host's default, not a slot of the table.
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) \
  extern "C" void call_##ID PARAMS { NAME ARGS; }
#define VX_HOST_CONSTRUCTOR(CLASS, PARAMS, ARGS) \
  extern "C" void call_##CLASS##_ctor PARAMS { new (where, InPlace{}) CLASS ARGS; }
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) \
  extern "C" void call_##CLASS##_##NAME PARAMS { vessel->CLASS::NAME ARGS; }
#define VX_HOST_CALLBACK VX_HOST_MEMBER
#include "host/host_api.inl"
