// Every host function's entry point, expanded from host/host_api.inl: the shim first (trace, fault
// plan), then the body (sim/api/bodies.h). Constructors only store what they are given; they are
// written out in vessel_members.cpp and default_callbacks.cpp.
#include "sim/api/bodies.h"
#include "sim/api/host_calls.h"

namespace sim {
namespace detail {
HostCalls host_calls;
}
HostCalls& Calls() { return detail::host_calls; }
}  // namespace sim

// Each entry has a cold twin that the shim runs in front of the body; both end in a call with the
// entry's own arguments, so the unwatched path is a check and a jump, with no stack frame.
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS)                    \
  [[gnu::noinline, gnu::cold]] static RETURN Watched_##ID PARAMS {          \
    if (sim::Refused<sim::HostCall::ID> ARGS) return sim::Failed<RETURN>(); \
    return sim::body::ID ARGS;                                              \
  }                                                                         \
  RETURN NAME PARAMS {                                                      \
    if (sim::Watched()) return Watched_##ID ARGS;                           \
    return sim::body::ID ARGS;                                              \
  }
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS)                                           \
  [[gnu::noinline, gnu::cold]] static RETURN Watched_##NAME VX_PREPEND(OBJHANDLE hVessel, PARAMS) { \
    if (sim::Refused<sim::HostCall::NAME> ARGS) return sim::Failed<RETURN>();                       \
    return sim::body::NAME VX_PREPEND(hVessel, ARGS);                                               \
  }                                                                                                 \
  RETURN CLASS::NAME PARAMS const {                                                                 \
    if (sim::Watched()) return Watched_##NAME VX_PREPEND(hVessel, ARGS);                            \
    return sim::body::NAME VX_PREPEND(hVessel, ARGS);                                               \
  }
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS)                                                    \
  [[gnu::noinline, gnu::cold]] static RETURN Watched_##CLASS##_##NAME VX_PREPEND(CLASS& self,                  \
                                                                                 VX_PREPEND(OBJHANDLE hVessel, \
                                                                                            PARAMS)) {         \
    if (sim::Refused<sim::HostCall::CLASS##_##NAME> ARGS) return sim::Failed<RETURN>();                        \
    return sim::body::CLASS##_##NAME VX_PREPEND(self, VX_PREPEND(hVessel, ARGS));                              \
  }                                                                                                            \
  RETURN CLASS::NAME PARAMS {                                                                                  \
    if (sim::Watched()) return Watched_##CLASS##_##NAME VX_PREPEND(*this, VX_PREPEND(hVessel, ARGS));          \
    return sim::body::CLASS##_##NAME VX_PREPEND(*this, VX_PREPEND(hVessel, ARGS));                             \
  }
#if !defined(_WIN32)
#define VX_HOST_GDI VX_HOST_FUNCTION_GDI
#define VX_HOST_FUNCTION_GDI(NAME, RETURN, PARAMS, ARGS) VX_HOST_FUNCTION(NAME, NAME, RETURN, PARAMS, ARGS)
#endif
#include "host/host_api.inl"
