# Checks the import table of the shipped VELTRIX.dll: nothing but system DLLs and Orbiter.exe, and each
# name imported from Orbiter.exe is in binding/orbiter.def and demangles (llvm-undname) to the same
# declaration as its g++ name (c++filt): same qualified name, parameters and constness, members as
# public __thiscall, free functions as __cdecl, and each host type with the class key the host uses.
#
#   cmake -DMODULE=VELTRIX.dll -DDEF=orbiter.def -DOBJDUMP=... -DUNDNAME=... -DCXXFILT=... -DWORK_DIR=...
#         -P check_module_imports.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var MODULE DEF OBJDUMP UNDNAME CXXFILT WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "" OR "${${var}}" MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "check_module_imports.cmake: ${var} is not set (llvm-undname comes with llvm)")
  endif()
endforeach()

set(system_dlls kernel32.dll gdi32.dll user32.dll msvcrt.dll advapi32.dll)
# How the host declares the types that appear in the decorated names.
set(class_keys
  "union VECTOR3" "struct HUDPAINTSPEC" "struct VCHUDSPEC" "struct VCMFDSPEC" "struct tagRECT"
  "struct HDC__" "struct HINSTANCE__" "class MGROUP_TRANSFORM" "class oapi::Sketchpad" "enum THGROUP_TYPE")

set(failures)
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

file(STRINGS ${DEF} def_lines REGEX " == ")
set(def_gnu)
set(def_decorated)
foreach(line IN LISTS def_lines)
  if(line MATCHES "^([^ ]+) == ([^ ]+)$")
    list(APPEND def_gnu "${CMAKE_MATCH_1}")
    list(APPEND def_decorated "${CMAKE_MATCH_2}")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_FILE ${WORK_DIR}/objdump.txt RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "${OBJDUMP} -p ${MODULE} failed")
endif()
# "DLL Name: X" opens a DLL's imports; each import is "<tab>vma<tab>  hint  name".
file(STRINGS ${WORK_DIR}/objdump.txt lines REGEX "DLL Name: |^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$")

set(dll)
set(dlls)
set(orbiter_names)
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    set(dll "${CMAKE_MATCH_1}")
    list(APPEND dlls "${dll}")
    string(TOLOWER "${dll}" lower)
    list(FIND system_dlls "${lower}" found)
    if(NOT dll STREQUAL "Orbiter.exe" AND found EQUAL -1)
      fail("imports from ${dll}, neither a system DLL nor Orbiter.exe")
    endif()
  elseif(line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([^ ]+)$" AND dll STREQUAL "Orbiter.exe")
    list(APPEND orbiter_names "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT "Orbiter.exe" IN_LIST dlls)
  fail("imports nothing from Orbiter.exe (DLLs: ${dlls})")
endif()

# "ret NAME(params) const" into <prefix>_name, _params (class keys and spaces dropped), _const.
macro(split_declaration text prefix)
  set(${prefix}_name)
  if("${text}" MATCHES "^([^(]+)\\((.*)\\)( const)?$")
    set(${prefix}_name "${CMAKE_MATCH_1}")
    set(${prefix}_params "${CMAKE_MATCH_2}")
    set(${prefix}_const "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "(class|struct|union|enum) " "" ${prefix}_params "${${prefix}_params}")
    string(REPLACE " " "" ${prefix}_params "${${prefix}_params}")
    if(${prefix}_params STREQUAL "void")
      set(${prefix}_params "")
    endif()
  endif()
endmacro()

foreach(decorated IN LISTS orbiter_names)
  list(FIND def_decorated "${decorated}" index)
  if(index EQUAL -1)
    fail("${decorated}: not in ${DEF}")
    continue()
  endif()
  list(GET def_gnu ${index} gnu)

  execute_process(COMMAND ${UNDNAME} "${decorated}" OUTPUT_VARIABLE undname OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^[^\n]*\n" "" undname "${undname}")  # the first line repeats the name
  execute_process(COMMAND ${CXXFILT} "${gnu}" OUTPUT_VARIABLE gnu_text OUTPUT_STRIP_TRAILING_WHITESPACE)

  # public: [virtual] [ret] __thiscall CLASS::NAME(...) [const], or [ret] __cdecl NAME(...)
  if(NOT undname MATCHES "^(public: )?(virtual )?(.*)(__thiscall|__cdecl) (.*)$")
    fail("${decorated}: llvm-undname gives \"${undname}\"")
    continue()
  endif()
  set(access "${CMAKE_MATCH_1}")
  set(convention "${CMAKE_MATCH_4}")
  split_declaration("${CMAKE_MATCH_5}" ms)
  split_declaration("${gnu_text}" gnu)
  if(NOT ms_name OR NOT gnu_name)
    fail("${decorated}: cannot read \"${undname}\" or \"${gnu_text}\"")
    continue()
  endif()
  if(NOT ms_name STREQUAL gnu_name OR NOT ms_params STREQUAL gnu_params OR NOT ms_const STREQUAL gnu_const)
    fail("${decorated} is \"${undname}\", its g++ name ${gnu} is \"${gnu_text}\"")
  endif()
  if(ms_name MATCHES "::")
    if(NOT access STREQUAL "public: " OR NOT convention STREQUAL "__thiscall")
      fail("${decorated}: a member but \"${undname}\", not public __thiscall")
    endif()
  elseif(access OR NOT convention STREQUAL "__cdecl")
    fail("${decorated}: a free function but \"${undname}\", not __cdecl")
  endif()
  string(REGEX MATCHALL "(class|struct|union|enum) [A-Za-z0-9_:]+" keyed "${undname}")
  list(REMOVE_DUPLICATES keyed)
  foreach(type IN LISTS keyed)
    if(NOT type IN_LIST class_keys)
      fail("${decorated}: \"${type}\" is not how the host declares that type")
    endif()
  endforeach()
endforeach()

list(LENGTH orbiter_names count)
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${MODULE}:\n  ${text}")
endif()
message(STATUS "${MODULE}: ${count} names from Orbiter.exe, each the decoration of its host/ declaration; "
               "other imports from system DLLs only (${dlls})")
