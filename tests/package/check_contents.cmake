# The zip holds exactly the add-on in the simulator's layout, and its files say what they should.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
set(files)
foreach(entry ${entries})
  if(NOT entry MATCHES "/$")  # folder entries
    list(APPEND files ${entry})
  endif()
endforeach()
list(SORT files)
set(expected
  Config/Vessels/VELTRIX.cfg
  Doc/VELTRIX.md
  Meshes/tormuk/veltrix.msh
  Modules/VELTRIX.dll
  Textures/tormuk/dock.dds
  Textures/tormuk/hull.dds
  Textures/tormuk/labels.dds
  Textures/tormuk/panel.dds
  Textures/tormuk/pipe.dds
  Textures/tormuk/window.dds)
if(NOT files STREQUAL expected)
  string(REPLACE ";" "\n  " got "${files}")
  string(REPLACE ";" "\n  " want "${expected}")
  message(FATAL_ERROR "the zip holds\n  ${got}\nand should hold exactly\n  ${want}")
endif()

# The vessel class file: KEY = VALUE lines naming the class and its module.
file(STRINGS ${UNPACKED}/Config/Vessels/VELTRIX.cfg lines REGEX "=")
if(NOT lines STREQUAL "ClassName = VELTRIX;Module = VELTRIX")
  message(FATAL_ERROR "Config/Vessels/VELTRIX.cfg holds '${lines}'")
endif()

# The mesh names its textures as the zip ships them, and the documentation carries the zip's version.
file(STRINGS ${UNPACKED}/Meshes/tormuk/veltrix.msh mesh_head LIMIT_COUNT 1)
if(NOT mesh_head STREQUAL "MSHX1")
  message(FATAL_ERROR "the mesh starts with '${mesh_head}'")
endif()
foreach(texture dock hull labels panel pipe window)
  file(STRINGS ${UNPACKED}/Meshes/tormuk/veltrix.msh named REGEX "^tormuk\\\\${texture}\\.dds( D)?$")
  if(NOT named)
    message(FATAL_ERROR "the mesh does not name Textures/tormuk/${texture}.dds")
  endif()
endforeach()
file(STRINGS ${UNPACKED}/Doc/VELTRIX.md title LIMIT_COUNT 1)
if(NOT title STREQUAL "# VELTRIX ${VERSION}" OR NOT ZIP MATCHES "/VELTRIX-${VERSION}-win32\\.zip$")
  message(FATAL_ERROR "version ${VERSION}: Doc/VELTRIX.md starts with '${title}', the zip is ${ZIP}")
endif()
foreach(section "## Installing" "## Removing" "## Scenario item" "## The virtual cockpit")
  file(STRINGS ${UNPACKED}/Doc/VELTRIX.md found REGEX "^${section}$")
  if(NOT found)
    message(FATAL_ERROR "Doc/VELTRIX.md has no '${section}'")
  endif()
endforeach()
