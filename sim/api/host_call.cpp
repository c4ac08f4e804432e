/*
 * Expands the host API list into a table of names in the order of the HostCall enum, so a call's
 * value is the index of its name.
 */
#include "sim/api/host_call.h"

#include "host/vessel_api.h"

namespace sim {
namespace {
const char* const kNames[] = {
#define VX_HOST_FUNCTION(ID, NAME, RETURN, PARAMS, ARGS) #NAME,
#define VX_HOST_MEMBER(CLASS, NAME, RETURN, PARAMS, ARGS) #NAME,
#define VX_HOST_CALLBACK(CLASS, NAME, RETURN, PARAMS, ARGS) #CLASS "::" #NAME,
#define VX_HOST_GDI(NAME, RETURN, PARAMS, ARGS) #NAME,
#include "host/host_api.inl"
};
static_assert(sizeof kNames / sizeof kNames[0] == kHostCallCount, "one name an entry");
}  // namespace

// There is no range check: the value must be a listed entry.
const char* HostCallName(HostCall call) { return kNames[static_cast<std::size_t>(call)]; }

}  // namespace sim
