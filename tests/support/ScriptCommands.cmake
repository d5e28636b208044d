# SPDX-License-Identifier: Apache-2.0
# Helpers of the test scripts that CTest runs with "cmake -P"
# (tests/install/InstallTest.cmake, tests/install/DebianTest.cmake,
# tests/windows/PackageTest.cmake).

# run(COMMAND...): runs it, fails the test unless it succeeds; its standard
# output in ${output}.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# expect(TEXT WHAT): ${output} holds TEXT.
function(expect text what)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${text}' in:\n${output}")
  endif()
endfunction()

# expect_match(REGEX WHAT) and refuse(REGEX WHAT): something in ${output}
# matches REGEX, or nothing does.
function(expect_match regex what)
  if(NOT output MATCHES "${regex}")
    message(FATAL_ERROR "${what}: nothing matches '${regex}' in:\n${output}")
  endif()
endfunction()
function(refuse regex what)
  if(output MATCHES "${regex}")
    message(FATAL_ERROR "${what}: '${CMAKE_MATCH_0}' in:\n${output}")
  endif()
endfunction()
