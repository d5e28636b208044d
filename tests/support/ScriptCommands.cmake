# Helpers of the test scripts that CTest runs with "cmake -P"
# (tests/install/InstallTest.cmake, tests/windows/PackageTest.cmake).

# run(COMMAND...): runs the command; a failure ends the script with its
# output. The command's standard output is left in ${output}.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# expect(TEXT WHAT): the output of the last run holds TEXT.
function(expect text what)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${text}' in:\n${output}")
  endif()
endfunction()
