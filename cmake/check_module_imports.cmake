# Checks the import table of the shipped VELTRIX.dll: nothing but system DLLs and Orbiter.exe, from the
# system DLLs exactly the names listed below, no TLS directory, and each name imported from Orbiter.exe
# is in binding/orbiter.def and demangles (llvm-undname) to the same declaration as its g++ name
# (c++filt): same qualified name, parameters and constness, members as public __thiscall, free
# functions as __cdecl, and each host type with the class key the host uses.
#
#   cmake -DMODULE=VELTRIX.dll -DDEF=orbiter.def -DOBJDUMP=... -DUNDNAME=... -DCXXFILT=... -DWORK_DIR=...
#         -P check_module_imports.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var MODULE DEF OBJDUMP UNDNAME CXXFILT WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "" OR "${${var}}" MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "check_module_imports.cmake: ${var} is not set (llvm-undname comes with llvm)")
  endif()
endforeach()

set(system_dlls kernel32.dll gdi32.dll msvcrt.dll)
# What the module's code calls, and what the C runtime it is linked with calls for it. A name beyond these
# is machinery the module does not use (the POSIX thread runtime brings SuspendThread, CreateSemaphoreA,
# SetProcessAffinityMask and a TLS callback on every thread of the host's process).
set(expected_GDI32.dll CreateFontA DeleteObject SelectObject SetBkMode SetTextAlign SetTextColor TextOutA)
set(expected_KERNEL32.dll
  GetProcAddress                        # the entry routine finds the exit function
  Sleep                                 # the runtime's start-up lock
  GetLastError VirtualProtect VirtualQuery                 # its relocation of imported data
  FreeLibrary GetModuleHandleA LoadLibraryA                # its frame-table registration
  DeleteCriticalSection EnterCriticalSection InitializeCriticalSection LeaveCriticalSection  # number conversion
  GetModuleHandleW IsDBCSLeadByteEx MultiByteToWideChar WideCharToMultiByte)                # its locale
set(expected_msvcrt.dll
  __mb_cur_max _amsg_exit _errno _initterm _iob _lock _unlock abort atoi calloc fputc free fwrite
  isalnum islower isspace isupper localeconv malloc memcpy memset realloc setlocale strchr strcmp
  strerror strlen strncmp vfprintf wcslen)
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
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: (.+)$")
    set(dll "${CMAKE_MATCH_1}")
    list(APPEND dlls "${dll}")
    set(names_${dll})
    string(TOLOWER "${dll}" lower)
    list(FIND system_dlls "${lower}" found)
    if(NOT dll STREQUAL "Orbiter.exe" AND found EQUAL -1)
      fail("imports from ${dll}, neither a system DLL nor Orbiter.exe")
    endif()
  elseif(line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([^ ]+)$")
    list(APPEND names_${dll} "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT "Orbiter.exe" IN_LIST dlls)
  fail("imports nothing from Orbiter.exe (DLLs: ${dlls})")
endif()
set(orbiter_names ${names_Orbiter.exe})
foreach(dll IN LISTS dlls)
  if(dll STREQUAL "Orbiter.exe")
    continue()
  endif()
  set(expected ${expected_${dll}})
  set(names ${names_${dll}})
  list(SORT expected)
  list(SORT names)
  if(NOT names STREQUAL expected)
    set(extra ${names})
    set(missing ${expected})
    if(expected)
      list(REMOVE_ITEM extra ${expected})
    endif()
    if(names)
      list(REMOVE_ITEM missing ${names})
    endif()
    list(JOIN extra ", " extra)
    list(JOIN missing ", " missing)
    fail("imports from ${dll} are not the expected ones: beyond them [${extra}], missing [${missing}]")
  endif()
endforeach()

# The thread-local storage directory (data directory entry 9): a callback in it would run at every
# thread attach and detach in the host's process.
if(NOT EXISTS ${WORK_DIR}/objdump.txt)
  fail("no objdump output")
endif()
file(STRINGS ${WORK_DIR}/objdump.txt tls REGEX "Thread Storage Directory")
if(NOT tls MATCHES "^Entry 9 0+ 0+ ")
  fail("has a TLS directory: ${tls}")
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
