// The host's implementation of each entry of host/host_api.inl, called by its entry point once the
// shim has let the call through. A member's body gets the handle of the vessel it was called on, a
// callback's default also the object. Calls to other host functions go through their entry points
// (::oapiReadScenario_nextline, self.ParseScenarioLineEx), so they are traced and can fail too.
#pragma once

#include "host/module_support.h"
#include "host/oapi.h"
#include "host/vessel_api.h"
#include "sim/api/list_macros.h"

namespace sim {
namespace body {

#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) VX_HOST_INTERNAL RETURN ID PARAMS;
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) \
  VX_HOST_INTERNAL RETURN NAME VX_PREPEND(OBJHANDLE hVessel, PARAMS);
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) \
  VX_HOST_INTERNAL RETURN CLASS##_##NAME VX_PREPEND(CLASS& self, VX_PREPEND(OBJHANDLE hVessel, PARAMS));
#if !defined(_WIN32)
#define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS) VX_HOST_INTERNAL RETURN NAME PARAMS;
#endif
#include "host/host_api.inl"

}  // namespace body
}  // namespace sim
