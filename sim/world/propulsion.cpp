#include "sim/world/propulsion.h"

#include "sim/world/fleet_pool.h"

namespace sim {

void* PropellantResource::operator new(std::size_t size) { return FleetPool<PropellantResource>().Allocate(size); }
void PropellantResource::operator delete(void* p, std::size_t size) { FleetPool<PropellantResource>().Free(p, size); }

void* Thruster::operator new(std::size_t size) { return FleetPool<Thruster>().Allocate(size); }
void Thruster::operator delete(void* p, std::size_t size) { FleetPool<Thruster>().Free(p, size); }

}  // namespace sim
