// The host API's entries by name, from host/host_api.inl: what the call trace writes and what a test
// names to make a call fail. An entry that is not in the list does not compile.
#pragma once

#include <cstddef>
#include <string>

namespace sim {

// Named as the host function is (members and free functions bare, a callback with its class, an
// overload with what tells it apart): HostCall::SetSize, HostCall::VESSEL3_clbkDrawHUD.
enum class HostCall : unsigned {
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) ID,
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) NAME,
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) CLASS##_##NAME,
#define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS) NAME,
#include "host/host_api.inl"
};

constexpr std::size_t kHostCallCount = 0
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) +1
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) +1
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) +1
#define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS) +1
#include "host/host_api.inl"
    ;

// The name the trace writes: "SetSize", "oapiVCRegisterArea" (both overloads), "VESSEL2::clbkSaveState".
const char* HostCallName(HostCall call);

}  // namespace sim
