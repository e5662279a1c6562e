# Checks AhaTestSuitesDiscover.cmake against a runner that prints a fixed listing in GoogleTest's
# format: every case lands in exactly one test, notes after "#" (which may hold ';' and brackets)
# do not leak into names, long suites split into equal shares, small neighbours share a batch up
# to its size (but not the suites kept alone), and the per-case suites keep their skip rule.
# Usage: cmake -D WORK_DIR=<empty scratch folder> -P AhaTestSuitesCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

file(WRITE ${WORK_DIR}/listing.txt [==[Running main() from gtest_main.cc
Plain.
  A
  B
  C
  D
  E
  F
  G
Each.
  One
  Two
Pre/Param.
  Works/0  # GetParam() = "a;b"
  Works/1  # GetParam() = "[x"
Typed/0.  # TypeParam = std::array<int[3], 2>
  Sized
Over.
  One
  Two
Solo.
  Only
Tail.
  Only
DISABLED_Off.
  X
]==])
file(WRITE ${WORK_DIR}/runner "#!/bin/sh\ncat '${WORK_DIR}/listing.txt'\n")
file(CHMOD ${WORK_DIR}/runner PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${WORK_DIR}/settings.cmake "set(runner [==[${WORK_DIR}/runner]==])
set(working_dir [==[${WORK_DIR}]==])
set(tests_file [==[${WORK_DIR}/tests.cmake]==])
set(chunk 3)
set(batch 3)
set(alone [==[Solo]==])
set(per_case Each)
set(environment [==[A=1;B=two]==])
set(discovery_timeout 10)
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -D SETTINGS=${WORK_DIR}/settings.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/AhaTestSuitesDiscover.cmake
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "discovery failed: ${errors}")
endif()

# Replay the generated file, recording "name|filter" per test and, as ctest reads them (name and
# value in pairs), "name|PROPERTY=value" per property, with a list value's ';' shown as ','.
set(seen "")
set(properties "")
function(add_test name runner filter)
  set(seen ${seen} "${name}|${filter}" PARENT_SCOPE)
endfunction()
function(set_tests_properties name keyword)
  math(EXPR odd "${ARGC} % 2")
  if(NOT keyword STREQUAL "PROPERTIES" OR odd)
    message(FATAL_ERROR "${name}: properties not in name/value pairs: ${ARGN}")
  endif()
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 2 ${last} 2)
    math(EXPR next "${i} + 1")
    string(REPLACE ";" "," value "${ARGV${next}}")
    list(APPEND properties "${name}|${ARGV${i}}=${value}")
  endforeach()
  set(properties ${properties} PARENT_SCOPE)
endfunction()
include(${WORK_DIR}/tests.cmake)

set(expected
  "Plain#1|--gtest_filter=Plain.A:Plain.B"
  "Plain#2|--gtest_filter=Plain.C:Plain.D"
  "Plain#3|--gtest_filter=Plain.E:Plain.F:Plain.G"
  "Each.One|--gtest_filter=Each.One"
  "Each.Two|--gtest_filter=Each.Two"
  "Pre/Param+Typed/0|--gtest_filter=Pre/Param.*:Typed/0.*"
  "Over|--gtest_filter=Over.*"
  "Solo|--gtest_filter=Solo.*"
  "Tail|--gtest_filter=Tail.*"
  "DISABLED_Off|--gtest_filter=DISABLED_Off.*")
if(NOT seen STREQUAL expected)
  string(REPLACE ";" "\n  " seen "${seen}")
  message(FATAL_ERROR "unexpected tests:\n  ${seen}")
endif()

foreach(check
    "Plain#3|WORKING_DIRECTORY=${WORK_DIR}" "Plain#3|ENVIRONMENT=A=1,B=two" "Plain#3|COST=3"
    "Pre/Param+Typed/0|ENVIRONMENT=A=1,B=two" "Pre/Param+Typed/0|COST=3" "Solo|COST=1"
    "Each.One|ENVIRONMENT=A=1,B=two" "Each.One|SKIP_REGULAR_EXPRESSION=\\[  SKIPPED \\]"
    "DISABLED_Off|DISABLED=TRUE")
  if(NOT check IN_LIST properties)
    string(REPLACE ";" "\n  " properties "${properties}")
    message(FATAL_ERROR "missing properties: ${check}\nfound:\n  ${properties}")
  endif()
endforeach()
# A suite's test never carries the skip rule: one skipped case must not hide the others' result.
foreach(line IN LISTS properties)
  if(NOT line MATCHES "^Each" AND line MATCHES "SKIP_REGULAR_EXPRESSION")
    message(FATAL_ERROR "a suite test is marked skippable: ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
