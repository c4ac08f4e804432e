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

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
