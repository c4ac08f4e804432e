# cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -P expect_refused.cmake
# Builds TARGET and passes only when the build fails because HEADER cannot be found.
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: its include of ${HEADER} is no longer refused")
endif()
string(FIND "${out}${err}" "${HEADER}: No such file" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed, but not on ${HEADER}:\n${out}${err}")
endif()
message(STATUS "${TARGET}: the include of ${HEADER} is refused")
