# The web build (emscripten): the libraries come from the dependency cache that scripts/web.sh
# builds (AHA_WEB_DEPS, its install prefix); the game links into aha.js + aha.wasm + aha.data.
if(NOT AHA_WEB_DEPS)
  message(FATAL_ERROR "the web build needs AHA_WEB_DEPS (run scripts/web.sh, which builds it)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${AHA_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${AHA_WEB_DEPS}")

find_package(SDL2 REQUIRED CONFIG)
find_package(Freetype REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# The static builds name their targets "-static"; the engine links the plain names.
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page downloads the whole module before the first frame, so the game's code is built for
# size; the engine modules that run inside every frame keep -O3 (aha_web_hot_modules, called once
# the targets exist). The link optimises for size too: the objects it sees are already optimised.
add_compile_options(-Os)
add_link_options(-Oz)
function(aha_web_hot_modules)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -O3)
  endforeach()
endfunction()

# Links the game executable for the page (web/index.html loads aha.js).
function(aha_web_executable target)
  set(funcs "${CMAKE_CURRENT_BINARY_DIR}/aha_web_library_funcs.json")
  # Written here because CMake would mangle the dollar signs on a command line.
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ENV,UTF8ToString,stringToUTF8,lengthBytesUTF8"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    # The page plays only the game's own scene, and a replay comes in the address's query: the
    # demo scene and the solution and near-miss scripts beside the levels are never read there.
    "SHELL:--exclude-file */assets/Demo"
    "SHELL:--exclude-file */assets/Scenes/Demo.json"
    "SHELL:--exclude-file *.solution*.json"
    "SHELL:--exclude-file *.nearmiss*.json")
  # The data file is packed at link time: a changed asset relinks.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/pre.js" ${assets})
  # The page beside the script it loads.
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_BINARY_DIR}/index.html
    DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html)
  add_custom_target(${target}_page DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/index.html)
  add_dependencies(${target} ${target}_page)
endfunction()
