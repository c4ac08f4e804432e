# Compares the host's records under the Microsoft ABI with the MinGW build: clang for
# i686-pc-windows-msvc dumps binding/layout_probe.cpp's record and vtable layouts, read here into the
# lines tests/module/layout_facts.cpp prints (slots, sizes and alignments, base and field offsets).
# Fails on any line that one side has and the other lacks.
#
#   cmake -DCLANGXX=... -DMINGW_INCLUDE=... -DSOURCE_DIR=... -DRUNNER=wine-run.sh -DFACTS=layout_facts.exe
#         -DWORK_DIR=... -P check_ms_layout.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var CLANGXX MINGW_INCLUDE SOURCE_DIR RUNNER FACTS WORK_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "" OR "${${var}}" MATCHES "-NOTFOUND$")
    message(FATAL_ERROR "check_ms_layout.cmake: ${var} is not set (clang++ for the Microsoft target is required)")
  endif()
endforeach()

set(records VECTOR3 VESSEL VESSEL2 VESSEL3 MGROUP_TRANSFORM MGROUP_TRANSLATE VCHUDSPEC VCMFDSPEC HUDPAINTSPEC)

file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${CLANGXX} --target=i686-pc-windows-msvc -std=c++17 -fms-extensions -fms-compatibility -D_X86_
          -D__MINGW_INTRIN_INLINE=inline -isystem ${MINGW_INCLUDE} -I${SOURCE_DIR}
          -Xclang -fdump-record-layouts -Xclang -fdump-vtable-layouts
          -S -o ${WORK_DIR}/layout_probe.s ${SOURCE_DIR}/binding/layout_probe.cpp
  OUTPUT_FILE ${WORK_DIR}/msvc_dump.txt RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status)
  message(FATAL_ERROR "clang for i686-pc-windows-msvc failed on binding/layout_probe.cpp:\n${errors}")
endif()

# Lines of the dump as a list: an unbalanced "[" ("| [sizeof=16, align=4,") would join list items,
# and a ";" would split one, so both are replaced first.
file(READ ${WORK_DIR}/msvc_dump.txt text)
string(REPLACE "[" "<" text "${text}")
string(REPLACE "]" ">" text "${text}")
string(REPLACE ";" "," text "${text}")
string(REPLACE "\n" ";" dump "${text}")

set(msvc)
set(mode)
set(record)
foreach(line IN LISTS dump)
  if(line MATCHES "^\\*\\*\\* Dumping AST Record Layout")
    set(mode record_head)
  elseif(line MATCHES "^\\*\\*\\* Dumping|^VFTable for" OR line STREQUAL "")
    set(mode)
  elseif(line MATCHES "^VFTable indices for '([^']+)'")
    set(record "${CMAKE_MATCH_1}")
    set(mode)
    if(record IN_LIST records)
      set(mode slots)
    endif()
  elseif(mode STREQUAL "slots" AND line MATCHES "^ *([0-9]+) \\| .*[^A-Za-z0-9_:]([A-Za-z_][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*\\(.*)$")
    string(REPLACE " " "" declaration "${CMAKE_MATCH_2}")
    list(APPEND msvc "slot ${CMAKE_MATCH_1} ${declaration}")
  elseif(mode STREQUAL "record_head" AND line MATCHES "^ *0 \\| (class|struct|union) ([A-Za-z0-9_]+)$")
    set(record "${CMAKE_MATCH_2}")
    set(mode)
    if(record IN_LIST records)
      set(mode record)
    endif()
  elseif(mode STREQUAL "record" AND line MATCHES "\\| <sizeof=([0-9]+), align=([0-9]+)")
    list(APPEND msvc "size ${record} ${CMAKE_MATCH_1} align ${CMAKE_MATCH_2}")
    set(mode)
  elseif(mode STREQUAL "record" AND line MATCHES "^ *([0-9]+) \\| ( *)(.*[^ ]) *$")
    set(offset "${CMAKE_MATCH_1}")
    string(LENGTH "${CMAKE_MATCH_2}" indent)
    set(entry "${CMAKE_MATCH_3}")
    math(EXPR depth "${indent} / 2")
    if(depth EQUAL 1)
      # The fields of an anonymous member are the record's own.
      string(FIND "${entry}" "(anonymous at " anonymous)
      set(in_anonymous_member OFF)
      if(anonymous GREATER -1)
        set(in_anonymous_member ON)
      endif()
    endif()
    if(entry MATCHES "^(class|struct|union) ([A-Za-z0-9_]+) \\((primary )?base\\)$")
      list(APPEND msvc "base ${record} ${CMAKE_MATCH_2} ${offset}")
    elseif(entry MATCHES "vftable pointer\\)$|\\(anonymous at ")
      # The table pointer is implied by the bases' offsets and the sizes.
    elseif(entry MATCHES " ([A-Za-z_][A-Za-z0-9_]*)$")
      # The record's own fields; not those of its bases or inside its members.
      if(depth EQUAL 1 OR (depth EQUAL 2 AND in_anonymous_member))
        list(APPEND msvc "field ${record} ${CMAKE_MATCH_1} ${offset}")
      endif()
    endif()
  endif()
endforeach()

execute_process(COMMAND ${RUNNER} ${FACTS} OUTPUT_VARIABLE facts_output RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status)
  message(FATAL_ERROR "${FACTS} failed (${status}):\n${errors}")
endif()
string(REPLACE "\r" "" facts_output "${facts_output}")
string(REGEX REPLACE "\n$" "" facts_output "${facts_output}")
string(REPLACE "\n" ";" mingw "${facts_output}")

list(SORT msvc)
list(SORT mingw)
set(only_msvc ${msvc})
list(REMOVE_ITEM only_msvc ${mingw})
set(only_mingw ${mingw})
list(REMOVE_ITEM only_mingw ${msvc})
list(LENGTH msvc count)
if(only_msvc OR only_mingw OR count EQUAL 0)
  list(JOIN only_msvc "\n  " a)
  list(JOIN only_mingw "\n  " b)
  message(FATAL_ERROR "the Microsoft ABI and the MinGW build lay out the host's records differently.\n"
                      "Microsoft ABI (clang) only:\n  ${a}\nMinGW only:\n  ${b}")
endif()
message(STATUS "${count} layout facts of the host's records, the same under the Microsoft ABI and MinGW")
