# Helpers shared by every target of the project.
#
# aha_warnings(target): the warning set we keep on every target; errors under CI (or AHA_WERROR).
# aha_module(name SOURCES ... DEPS ...): one engine or game module as a static library whose public
# headers are included by folder, e.g. #include "engine/core/game_object.h".

function(aha_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(AHA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(aha_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  aha_warnings(${name})
endfunction()
