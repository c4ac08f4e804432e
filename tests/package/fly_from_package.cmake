# The demo flown from the unpacked zip (its Modules/ and its data) writes the same trace as flown from the
# build's own copy of the repository's data; and the program's version is the zip's.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/repo ${SCRATCH}/package)

execute_process(COMMAND ${RUN} ${SIM} --version OUTPUT_VARIABLE version_line)
if(NOT version_line MATCHES "^veltrix-sim ${VERSION}\r?\n$")
  message(FATAL_ERROR "veltrix-sim --version says '${version_line}', the zip is ${VERSION}")
endif()

# The demo's script saves mid-flight to a plain file name: each run in its own folder.
foreach(run repo package)
  set(where)
  if(run STREQUAL "package")
    set(where --data ${UNPACKED} --modules ${UNPACKED}/Modules)
  endif()
  execute_process(COMMAND ${RUN} ${SIM} run ${FLIGHTS}/demo.scn --script ${FLIGHTS}/demo.inp --until 24
                          --trace trace.csv --save final.scn --quiet ${where}
                  WORKING_DIRECTORY ${SCRATCH}/${run} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the demo from the ${run}'s data: status ${status}\n${err}")
  endif()
endforeach()

file(READ ${SCRATCH}/repo/trace.csv repo_trace)
file(READ ${SCRATCH}/package/trace.csv package_trace)
# A flight that shows the pipe out (pump state 1, READY) and a full cockpit run, not an empty trace.
if(NOT repo_trace MATCHES "\n[0-9.]+,Tanker-1,1,")
  message(FATAL_ERROR "the demo's trace never shows the pump ready")
endif()
if(NOT repo_trace STREQUAL package_trace)
  message(FATAL_ERROR "the demo flown from the package writes another trace than from the repository's data")
endif()
foreach(file trace.csv final.scn midflight.scn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/repo/${file} ${SCRATCH}/package/${file}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file} differs between the flight from the package and from the repository")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
