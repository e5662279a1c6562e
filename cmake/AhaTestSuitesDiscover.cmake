# Run after each link of a GoogleTest runner (see AhaTestSuites.cmake): lists its cases and writes
# the ctest file that registers them, one test per suite (or per chunk of a long suite, or per case
# for the suites that ask for it). Usage: cmake -D SETTINGS=<runner>_suites_settings.cmake -P this
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

execute_process(
  COMMAND ${runner} --gtest_list_tests
  WORKING_DIRECTORY ${working_dir}
  TIMEOUT ${discovery_timeout}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the cases of ${runner} failed (${status}):\n${listing}${listing_errors}")
endif()

# One line per suite ("Suite." with an optional "# TypeParam = ..." note) followed by its cases
# indented by two spaces (with an optional "# GetParam() = ..." note). The notes can hold anything,
# so they go before the text becomes a CMake list; names never hold ';', '[' or ']'.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REGEX REPLACE "[][;]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite_count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    math(EXPR suite_count "${suite_count} + 1")
    set(suite_${suite_count} ${CMAKE_MATCH_1})
    set(cases_${suite_count} "")
  elseif(line MATCHES "^  ([^ ]+)$" AND suite_count GREATER 0)
    list(APPEND cases_${suite_count} ${CMAKE_MATCH_1})
  endif()
endforeach()
if(suite_count EQUAL 0)
  message(FATAL_ERROR "${runner} lists no test cases:\n${listing}${listing_errors}")
endif()

# Properties go in name/value pairs, so the whole environment is one value (its ';' separate the
# variables); written one bracket per variable, all but the first would read as property names.
set(common_properties "WORKING_DIRECTORY [==[${working_dir}]==]")
if(environment)
  string(APPEND common_properties " ENVIRONMENT [==[${environment}]==]")
endif()

set(text "")
# add_test + its properties; cost is the number of cases it runs, so that before ctest has timed a
# run the long suites start first.
function(add_one name filter cost extra_properties)
  string(APPEND text "add_test([==[${name}]==] [==[${runner}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ${common_properties} COST ${cost}${extra_properties})\n")
  if(name MATCHES "(^|/|\\.)DISABLED_")
    string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
  set(text "${text}" PARENT_SCOPE)
endfunction()

# Suites too small to be worth a process of their own wait in a batch, flushed as one test of
# them all: the runner's start (a tenth of a second under the sanitizers) costs more than most
# suites' cases.
set(batch_names "")
set(batch_filters "")
set(batch_cases 0)
macro(flush_batch)
  if(batch_cases GREATER 0)
    list(JOIN batch_names "+" batch_name)
    list(JOIN batch_filters ":" batch_filter)
    add_one(${batch_name} ${batch_filter} ${batch_cases} "")
  endif()
  set(batch_names "")
  set(batch_filters "")
  set(batch_cases 0)
endmacro()

foreach(i RANGE 1 ${suite_count})
  set(suite ${suite_${i}})
  set(cases ${cases_${i}})
  list(LENGTH cases count)
  if(suite IN_LIST per_case)
    flush_batch()
    foreach(case IN LISTS cases)
      add_one(${suite}.${case} ${suite}.${case} 1 " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endforeach()
  elseif(chunk GREATER 0 AND count GREATER chunk)
    flush_batch()
    math(EXPR parts "(${count} + ${chunk} - 1) / ${chunk}")
    foreach(part RANGE 1 ${parts})
      math(EXPR first "(${part} - 1) * ${count} / ${parts}")
      math(EXPR end "${part} * ${count} / ${parts}")
      math(EXPR length "${end} - ${first}")
      list(SUBLIST cases ${first} ${length} share)
      list(TRANSFORM share PREPEND ${suite}.)
      list(JOIN share ":" filter)
      add_one(${suite}\#${part} ${filter} ${length} "")
    endforeach()
  elseif(batch GREATER 0 AND NOT suite MATCHES "(^|/)DISABLED_" AND NOT suite IN_LIST alone)
    math(EXPR together "${batch_cases} + ${count}")
    if(together GREATER batch)
      flush_batch()
    endif()
    list(APPEND batch_names ${suite})
    list(APPEND batch_filters ${suite}.*)
    math(EXPR batch_cases "${batch_cases} + ${count}")
  else()
    flush_batch()
    add_one(${suite} ${suite}.* ${count} "")
  endif()
endforeach()
flush_batch()

file(WRITE ${tests_file} "${text}")
