# aha_test_suites(target [CHUNK n] [BATCH n] [ALONE suite...] [PER_CASE suite...]
#                 [ENVIRONMENT var=value...] [DISCOVERY_TIMEOUT seconds])
#
# Registers the GoogleTest runner <target> with ctest as one test per suite: each runs its suite's
# cases in one process (--gtest_filter=Suite.*), so a suite pays the start of the runner once
# rather than once per case, which under the sanitizers is most of the suite's time. The suites
# are read from the runner itself after every link (--gtest_list_tests, as gtest_discover_tests
# does), so a new suite or case needs no edit here.
#
#   CHUNK     a suite of more than n cases runs as ceil(cases / n) tests of equal share, named
#             Suite#1, Suite#2...; the long parameterised suites then spread over every core.
#   BATCH     neighbouring suites (in the runner's order) of n cases or fewer together run as one
#             test, named Suite1+Suite2+...: most suites take less time than the runner takes to
#             start (a tenth of a second under the sanitizers), which the batch pays once.
#   ALONE     suites that keep a test of their own however few their cases: those that wait on
#             real time (the audio device plays in real time), so that they wait side by side.
#   PER_CASE  suites that must start a fresh process for each case: each case is its own test,
#             named Suite.Case as before.
#
# A suite's test is named after the suite (Prefix/Suite for a parameterised one), or holds it in
# its batch's name, so ctest -R 'Suite' still selects it; a failing case is named in its output by
# GoogleTest's "[  FAILED  ] Suite.Case" lines. Tests run in the runner's binary folder with
# ENVIRONMENT set.
# A suite test is never reported as skipped (some of its cases ran); its skipped cases are listed
# in its output. A per-case test whose case skipped is reported as skipped, as before.

set(AHA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/AhaTestSuitesDiscover.cmake)

function(aha_test_suites target)
  cmake_parse_arguments(ARG "" "CHUNK;BATCH;DISCOVERY_TIMEOUT" "ALONE;PER_CASE;ENVIRONMENT" ${ARGN})
  if(NOT ARG_CHUNK)
    set(ARG_CHUNK 0)
  endif()
  if(NOT ARG_BATCH)
    set(ARG_BATCH 0)
  endif()
  if(NOT ARG_DISCOVERY_TIMEOUT)
    set(ARG_DISCOVERY_TIMEOUT 60)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(settings ${base}_suites_settings.cmake)
  set(tests_file ${base}_suites.cmake)
  set(include_file ${base}_suites_include.cmake)

  # The settings travel to the discovery step in a file: lists (the environment) would not
  # survive a command line.
  file(GENERATE OUTPUT ${settings} CONTENT
"set(runner [==[$<TARGET_FILE:${target}>]==])
set(working_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(tests_file [==[${tests_file}]==])
set(chunk ${ARG_CHUNK})
set(batch ${ARG_BATCH})
set(alone [==[${ARG_ALONE}]==])
set(per_case [==[${ARG_PER_CASE}]==])
set(environment [==[${ARG_ENVIRONMENT}]==])
set(discovery_timeout ${ARG_DISCOVERY_TIMEOUT})
")
  # An edit of the discovery script relinks the runner, so its tests are written again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${AHA_TEST_SUITES_SCRIPT})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D SETTINGS=${settings} -P ${AHA_TEST_SUITES_SCRIPT}
    BYPRODUCTS ${tests_file}
    VERBATIM)

  # Until the runner is built there is nothing to list: ctest then reports one failing test
  # saying so rather than quietly running none.
  file(WRITE ${include_file}
"if(EXISTS [==[${tests_file}]==])
  include([==[${tests_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
