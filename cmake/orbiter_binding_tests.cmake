# Windows tests of how the shipped VELTRIX.dll binds to Orbiter.exe (cmake/orbiter_binding.cmake): the
# definition file is what the host/ declarations give, the DLL imports only the system names it calls and
# decorated host names and has no TLS directory, and the host's records are laid out alike under the
# Microsoft ABI and MinGW.
# Included from tests/CMakeLists.txt; each test works in a scratch folder of its own.

set(VX_BINDING_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/binding-scratch)

add_test(NAME OrbiterBinding.DefinitionFileIsWhatTheHostDeclarationsGive
  COMMAND ${CMAKE_COMMAND} ${VX_ORBITER_DEF_ARGS} -DCHECK=ON -DWORK_DIR=${VX_BINDING_SCRATCH}/definition
          -P ${PROJECT_SOURCE_DIR}/cmake/orbiter_def.cmake)

add_test(NAME OrbiterBinding.ShippedDllImportsWhatItCallsAndHasNoTlsDirectory
  COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:VELTRIX> -DDEF=${VX_ORBITER_DEF} -DOBJDUMP=${VX_OBJDUMP}
          -DUNDNAME=${VX_LLVM_UNDNAME} -DCXXFILT=${VX_CXXFILT} -DWORK_DIR=${VX_BINDING_SCRATCH}/imports
          -P ${PROJECT_SOURCE_DIR}/cmake/check_module_imports.cmake)

# The MinGW side of the layout comparison: a program that prints what this compiler lays out.
add_executable(layout_facts ${PROJECT_SOURCE_DIR}/tests/module/layout_facts.cpp)
target_include_directories(layout_facts PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(layout_facts PRIVATE ${VX_STATIC_RUNTIME})
add_test(NAME OrbiterBinding.HostRecordsLaidOutAlikeUnderTheMicrosoftAbiAndMinGW
  COMMAND ${CMAKE_COMMAND} -DCLANGXX=${VX_CLANGXX} -DMINGW_INCLUDE=${VX_MINGW_INCLUDE}
          -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DRUNNER=${CMAKE_BINARY_DIR}/wine-run.sh
          -DFACTS=$<TARGET_FILE:layout_facts> -DWORK_DIR=${VX_BINDING_SCRATCH}/layout
          -P ${PROJECT_SOURCE_DIR}/cmake/check_ms_layout.cmake)

set_tests_properties(
  OrbiterBinding.DefinitionFileIsWhatTheHostDeclarationsGive
  OrbiterBinding.ShippedDllImportsWhatItCallsAndHasNoTlsDirectory
  OrbiterBinding.HostRecordsLaidOutAlikeUnderTheMicrosoftAbiAndMinGW
  PROPERTIES LABELS module)
set_tests_properties(OrbiterBinding.HostRecordsLaidOutAlikeUnderTheMicrosoftAbiAndMinGW
  PROPERTIES FIXTURES_REQUIRED wine)
