# Shared settings of the host library, the module and the tests.

if(WIN32)
  # Nothing but system DLLs at run time; no C++ runtime shared across the module boundary.
  set(VX_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
  set(VX_MODULE_SUFFIX .dll)
  include(${CMAKE_CURRENT_LIST_DIR}/orbiter_binding.cmake)
else()
  set(VX_STATIC_RUNTIME)
  set(VX_MODULE_SUFFIX .so)
endif()

# A program in bin/ that uses the host library: statically linked runtime on Windows, and the data and
# module it finds beside itself built first.
function(vx_host_program target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE veltrix_host)
  if(WIN32)
    target_link_options(${target} PRIVATE ${VX_STATIC_RUNTIME})
  else()
    target_link_libraries(${target} PRIVATE dl)
  endif()
  add_dependencies(${target} VELTRIX veltrix_data)
endfunction()

# Windows test programs run under Wine, in a prefix of the build's own.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-fixture.sh.in ${CMAKE_BINARY_DIR}/wine-fixture.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
