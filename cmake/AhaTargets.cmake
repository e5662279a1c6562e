# Helpers shared by every target of the project.
#
# aha_warnings(target): the warning set we keep on every target; errors under CI (or AHA_WERROR).
# aha_module(name SOURCES ... DEPS ... PRIVATE_DEPS ...): one engine or game module as a static
# library. Its public headers live under the folder's include/ root with their full path
# (engine/core/include/engine/core/game_object.h, included as "engine/core/game_object.h"), so a
# target reaches them only by linking the module; headers beside the sources are the module's own
# and are included by their bare name. DEPS are the modules its public headers need (they reach
# the dependents too); PRIVATE_DEPS only its sources use.

function(aha_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(AHA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(aha_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  aha_warnings(${name})
endfunction()
