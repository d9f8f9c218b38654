# The browser build (emscripten): the game as a static site and the headless runner for Node.
# Included by CMakeLists.txt when configured with emcmake; tools/build-web.sh drives it.

set(QUORENTA_WEB_PREFIX "" CACHE PATH "Where tools/build-web.sh installed zlib, libpng and FreeType")
set(QUORENTA_WEB_OUT "${CMAKE_BINARY_DIR}/.." CACHE PATH "Where the site and the Node runner go")
if(NOT QUORENTA_WEB_PREFIX)
  message(FATAL_ERROR "Build the browser version with tools/build-web.sh")
endif()
get_filename_component(QUORENTA_WEB_OUT "${QUORENTA_WEB_OUT}" ABSOLUTE)

add_library(quorenta_core STATIC ${QUORENTA_CORE_SOURCES})
target_include_directories(quorenta_core PUBLIC
  ${CMAKE_SOURCE_DIR}
  ${QUORENTA_WEB_PREFIX}/include
  ${QUORENTA_WEB_PREFIX}/include/freetype2
  ${QUORENTA_WEB_PREFIX}/include/libpng16)
target_link_libraries(quorenta_core PUBLIC
  ${QUORENTA_WEB_PREFIX}/lib/libfreetype.a
  ${QUORENTA_WEB_PREFIX}/lib/libpng16.a
  ${QUORENTA_WEB_PREFIX}/lib/libz.a)
# The page side of the browser backend. Both programs link it: the Node runner carries the
# backend without starting it. Editing the file relinks them.
set(QUORENTA_WEB_BACKEND_JS ${CMAKE_SOURCE_DIR}/kit/platform/web/web_backend_library.js)
target_link_options(quorenta_core INTERFACE "SHELL:--js-library ${QUORENTA_WEB_BACKEND_JS}")
set_property(TARGET quorenta_core APPEND PROPERTY INTERFACE_LINK_DEPENDS ${QUORENTA_WEB_BACKEND_JS})

# The headless runner for Node, reading and writing real files, with the caller's environment
# (QUORENTA_SEED, QUORENTA_TEST_GAME, ...).
add_executable(quorenta-replay app/replay_main.cpp)
target_link_libraries(quorenta-replay PRIVATE quorenta_core)
target_link_options(quorenta-replay PRIVATE
  -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/kit/platform/web/node_environment.js")
set_target_properties(quorenta-replay PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QUORENTA_WEB_OUT}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/kit/platform/web/node_environment.js)

# The game in the page: the frame loop keeps blocking (ASYNCIFY unwinds it at every wait), the
# res/ files come as one preloaded data file.
set(QUORENTA_SITE ${QUORENTA_WEB_OUT}/site)
file(GLOB_RECURSE WEB_RES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*)
add_executable(quorenta app/main.cpp)
target_link_libraries(quorenta PRIVATE quorenta_core)
target_link_options(quorenta PRIVATE
  -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sASYNCIFY_IMPORTS=web_wait_frame
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res@/res"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/res/licenses"
  "SHELL:--exclude-file *.md")
set_target_properties(quorenta PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QUORENTA_SITE}
  LINK_DEPENDS "${WEB_RES}")

add_custom_target(quorenta-site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_SOURCE_DIR}/app/web/index.html
    ${CMAKE_SOURCE_DIR}/app/web/page.js
    ${CMAKE_SOURCE_DIR}/app/web/page.css
    ${QUORENTA_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/desktop/quorenta-64.png
    ${QUORENTA_SITE}/favicon.png
  # Who made the pictures, sounds and font, and their licences, beside the game.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/res/licenses ${QUORENTA_SITE}/credits
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/res/CREDITS.md
    ${CMAKE_SOURCE_DIR}/res/font/OFL.txt ${QUORENTA_SITE}/credits/
  DEPENDS quorenta app/web/index.html app/web/page.js app/web/page.css
  COMMENT "Site in ${QUORENTA_SITE}")

# The site as an installable app that plays offline: its manifest and icons, then the service
# worker, written last from whatever the site then holds (cmake/site_offline.cmake).
add_custom_target(quorenta-offline ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-192.png
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-512.png
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-maskable-512.png
    ${QUORENTA_SITE}/
  COMMAND ${CMAKE_COMMAND} -DSITE=${QUORENTA_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/app/web/sw.js.in
    -P ${CMAKE_SOURCE_DIR}/cmake/site_offline.cmake
  DEPENDS quorenta-site
  COMMENT "Offline copy of ${QUORENTA_SITE}")
