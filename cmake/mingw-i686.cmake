# Cross-compiling the Windows DLL and its tests with MinGW-w64 (i686); tests run under Wine. The host
# program and the tests need std::thread and std::mutex, which only the posix thread model has; the
# shipped DLL starts no thread and is built with the win32 thread model (module/CMakeLists.txt), so it
# carries none of the POSIX thread runtime into the simulator's process.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(VX_MODULE_CXX_COMPILER i686-w64-mingw32-g++-win32)

# Doubles in SSE2 registers, as an x86 compiler makes them by default for add-ons today: x87 keeps
# intermediates in 80-bit registers, so a comparison such as the pipe's end-stop could go the other way
# than on the 64-bit native build. With SSE2 both targets round every operation to double alike.
# MinGW realigns the stack where SSE needs it (-mstackrealign is its default with SSE), so a host that
# calls in with a 4-byte aligned stack is fine.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
