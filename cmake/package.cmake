# The add-on a pilot installs, in the simulator's own folder layout: `cmake --install` puts it below a
# prefix, CPack packs the same files as VELTRIX-<version>-win32.zip. Exactly these files, nothing of the
# host's (no flights, no generator, no import library).

set(VX_ADDON_TEXTURES dock hull labels panel pipe window)

# Doc/ carries the version, like the zip's name and veltrix-sim --version: all from project(VERSION).
set(VX_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/data/Doc/VELTRIX.md.in ${CMAKE_BINARY_DIR}/Doc/VELTRIX.md @ONLY)

if(WIN32)
  install(FILES $<TARGET_FILE:VELTRIX> DESTINATION Modules)
  install(FILES ${PROJECT_SOURCE_DIR}/data/Config/Vessels/VELTRIX.cfg DESTINATION Config/Vessels)
  install(FILES ${PROJECT_SOURCE_DIR}/data/Meshes/tormuk/veltrix.msh DESTINATION Meshes/tormuk)
  list(TRANSFORM VX_ADDON_TEXTURES PREPEND ${PROJECT_SOURCE_DIR}/data/Textures/tormuk/ OUTPUT_VARIABLE textures)
  list(TRANSFORM textures APPEND .dds)
  install(FILES ${textures} DESTINATION Textures/tormuk)
  install(FILES ${CMAKE_BINARY_DIR}/Doc/VELTRIX.md DESTINATION Doc)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME VELTRIX)
  set(CPACK_PACKAGE_VENDOR "Tormuk yards")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME VELTRIX-${PROJECT_VERSION}-win32)
  # Unzipped in the simulator's folder, Modules/ and the rest land where the simulator looks.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
endif()
