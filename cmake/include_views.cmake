# Include views: a target compiles against a folder of links to just the source folders it may use,
# so an include of anything else fails the build instead of waiting for a review.

# vx_include_view(TARGET FOLDER...): FOLDERs are relative to the project root (host, sim/world, ...).
function(vx_include_view target)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})  # removes the links, never what they point to
  foreach(folder ${ARGN})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()

# vx_include_view_file(TARGET FILE): one file more in TARGET's view (after its vx_include_view), not its
# folder: the host reads the module's table of cockpit areas and nothing else of the module.
function(vx_include_view_file target file)
  set(link ${CMAKE_BINARY_DIR}/include-views/${target}/${file})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${file} ${link} SYMBOLIC)
endfunction()

# vx_sim_layer(NAME SOURCES... [USES LAYER...]): sim/NAME as an object library of the host library. It
# sees host/, its own folder and the layers it uses, with theirs: a layer's headers may include its own
# dependencies' headers, never another's.
function(vx_sim_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
  set(target vx_sim_${name})
  add_library(${target} OBJECT ${ARG_SOURCES})
  set(closure)
  foreach(use ${ARG_USES})
    if(NOT TARGET vx_sim_${use})
      message(FATAL_ERROR "sim/${name} uses sim/${use}, which is not declared before it")
    endif()
    get_property(below GLOBAL PROPERTY VX_SIM_LAYER_USES_${use})
    list(APPEND closure ${use} ${below})
    target_link_libraries(${target} PUBLIC vx_sim_${use})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY VX_SIM_LAYER_USES_${name} ${closure})
  set_property(GLOBAL PROPERTY VX_SIM_LAYER_DIRECT_USES_${name} ${ARG_USES})
  set_property(GLOBAL APPEND PROPERTY VX_SIM_LAYERS ${target})

  set(folders host sim/${name})
  foreach(use ${closure})
    list(APPEND folders sim/${use})
  endforeach()
  vx_include_view(${target} ${folders})
  target_compile_definitions(${target} PRIVATE VX_BUILDING_HOST)
  # The program and the tests use the host's internals too, so the library exports all of it.
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
endfunction()

# vx_system_headers(TARGET HEADER): the folder of a header-only Debian package under /usr/include (CLI for
# CLI11, stb for stb), as a view of that folder alone, so the MinGW build can use it without seeing the
# host's C library headers. HEADER names a file in it (CLI/CLI.hpp).
function(vx_system_headers target header)
  string(REGEX REPLACE "/.*" "" folder ${header})
  string(MAKE_C_IDENTIFIER ${folder} var)
  find_path(VX_HEADERS_${var} ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VX_HEADERS_${var})
    message(FATAL_ERROR "${header} not found under /usr/include (scripts/packages.sh lists the package)")
  endif()
  set(view ${CMAKE_BINARY_DIR}/include-views/system-${folder})
  if(NOT EXISTS ${view}/${folder})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${VX_HEADERS_${var}}/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${view})
endfunction()
