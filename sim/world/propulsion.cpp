/*
 * Plain new and delete of tanks and thrusters go to a separate pool for each type, and delete
 * hands the block's size back with it.
 */
#include "sim/world/propulsion.h"

#include "sim/memory/part_pool.h"

namespace sim {

void* PropellantResource::operator new(std::size_t size) { return PartPool<PropellantResource>().Allocate(size); }
void PropellantResource::operator delete(void* p, std::size_t size) { PartPool<PropellantResource>().Free(p, size); }

void* Thruster::operator new(std::size_t size) { return PartPool<Thruster>().Allocate(size); }
void Thruster::operator delete(void* p, std::size_t size) { PartPool<Thruster>().Free(p, size); }

}  // namespace sim
