// The allocation function ovcInit uses, for the DLL. The C++ runtime's own nothrow new calls the
// throwing one and catches its exception, which links the exception runtime and with it a thread
// runtime (mutexes, thread-local slots) into a module that starts no thread and throws nothing.
// Same allocator as the runtime's (malloc, freed by its operator delete).
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
