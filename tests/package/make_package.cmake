# Makes the add-on zip with CPack, as `cmake --build --preset release --target package` does, and unpacks
# it as a pilot would.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${UNPACKED})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS ${ZIP})
  message(FATAL_ERROR "cpack failed (${status}), no ${ZIP}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${UNPACKED} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
