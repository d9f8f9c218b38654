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
# The numbers the page and the game share, written for the page from the C++ headers that define
# them (editing a header configures again and rewrites the file only if they changed).
include(${CMAKE_SOURCE_DIR}/cmake/js_enums.cmake)
set(WEB_ENUMS "")
quorenta_js_enum(${CMAKE_SOURCE_DIR}/kit/platform/web/pointer_kind.h PointerKind WebPointerKind WEB_ENUMS)
quorenta_js_enum(${CMAKE_SOURCE_DIR}/kit/input/input.h PadButton WebPadButton WEB_ENUMS)
set(QUORENTA_WEB_ENUMS_JS ${CMAKE_BINARY_DIR}/web_enums.js)
file(CONFIGURE OUTPUT ${QUORENTA_WEB_ENUMS_JS} @ONLY CONTENT
  "// Written by cmake/web.cmake from the C++ headers: the numbers web_backend_library.js shares with the game.\nmergeInto(LibraryManager.library, {\n${WEB_ENUMS}});\n")

# The page side of the browser backend. Both programs link it: the Node runner carries the
# backend without starting it. Editing the file relinks them.
set(QUORENTA_WEB_BACKEND_JS ${CMAKE_SOURCE_DIR}/kit/platform/web/web_backend_library.js)
set(QUORENTA_WEB_PICTURES_JS ${CMAKE_SOURCE_DIR}/kit/platform/web/own_pictures_library.js)
target_link_options(quorenta_core INTERFACE "SHELL:--js-library ${QUORENTA_WEB_ENUMS_JS}"
  "SHELL:--js-library ${QUORENTA_WEB_BACKEND_JS}" "SHELL:--js-library ${QUORENTA_WEB_PICTURES_JS}")
set_property(TARGET quorenta_core APPEND PROPERTY INTERFACE_LINK_DEPENDS ${QUORENTA_WEB_ENUMS_JS}
  ${QUORENTA_WEB_BACKEND_JS} ${QUORENTA_WEB_PICTURES_JS})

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

# The game in the page: the frame loop keeps blocking (ASYNCIFY unwinds it at every wait). What
# the title reads (the fonts and its logo in both languages, and the marker that the data is the
# game's own) comes as one preloaded data file; the other res/
# files are copied beside it and fetched after the first frame (web_backend_library.js), in the
# order the game wants them, listed for the page in late_files.js.
set(QUORENTA_SITE ${QUORENTA_WEB_OUT}/site)
file(GLOB_RECURSE WEB_RES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*)
set(WEB_LATE_FIRST snd/decide.wav snd/bgm.wav img/imgSelected.png img/solve/0.png img/solve/1.png
  img/solve/2.png img/solve/3.png img/solve/4.png img/solve/5.png img/howToPlay.png snd/rotate.wav)
set(WEB_LATE "")
foreach(file IN LISTS WEB_LATE_FIRST)
  list(APPEND WEB_LATE res/${file})
endforeach()
foreach(file IN LISTS WEB_RES)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${file})
  if(rel MATCHES "^res/(font/|licenses/|img/titleLogo\\.png$|img/en/titleLogo\\.png$)" OR rel MATCHES "\\.(md|txt)$")
    continue()
  endif()
  list(APPEND WEB_LATE ${rel})
endforeach()
list(REMOVE_DUPLICATES WEB_LATE)
set(WEB_LATE_JS "")
set(WEB_LATE_COPY "")
foreach(rel IN LISTS WEB_LATE)
  string(APPEND WEB_LATE_JS "  '${rel}',\n")
  get_filename_component(dir ${rel} DIRECTORY)
  list(APPEND WEB_LATE_COPY COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORENTA_SITE}/${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/${rel} ${QUORENTA_SITE}/${dir}/)
endforeach()
# The page's sounds: Opus made from the WAVs by Debian's opusenc (a sixth of their weight), decoded
# by the browser and handed to the game as the WAVs it names, so its event lines are the same.
# The WAVs stay beside them for a browser that cannot decode Opus.
find_program(QUORENTA_OPUSENC opusenc REQUIRED)
set(WEB_PACKED_JS "")
set(WEB_OPUS "")
foreach(rel IN LISTS WEB_LATE)
  if(NOT rel MATCHES "^(res/snd/.*)\\.wav$")
    continue()
  endif()
  set(opus ${QUORENTA_WEB_OUT}/site/${CMAKE_MATCH_1}.opus)
  get_filename_component(dir ${opus} DIRECTORY)
  add_custom_command(OUTPUT ${opus}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    # A fixed stream serial number: the same file from every build.
    COMMAND ${QUORENTA_OPUSENC} --quiet --bitrate 48 --serial 1 --padding 0 --discard-comments
      ${CMAKE_SOURCE_DIR}/${rel} ${opus}
    DEPENDS ${CMAKE_SOURCE_DIR}/${rel}
    VERBATIM)
  list(APPEND WEB_OPUS ${opus})
  string(APPEND WEB_PACKED_JS "  '${rel}': '${CMAKE_MATCH_1}.opus',\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/late_files.js CONTENT
  "// The res/ files the page fetches after the first frame (cmake/web.cmake), most wanted first, and the sounds it fetches as Opus.\nModule['quorentaLateFiles'] = [\n${WEB_LATE_JS}];\nModule['quorentaPackedSounds'] = {\n${WEB_PACKED_JS}};\n")
# The title's first frame in each language, as a fresh page shows it (a store, nothing kept),
# drawn by the Node runner: the page shows it in the frame's place while the game loads. As
# lossless WebP (Debian's cwebp), the same pixels in half the bytes of the runner's PNG.
find_program(QUORENTA_NODE NAMES node nodejs REQUIRED)
find_program(QUORENTA_CWEBP cwebp REQUIRED)
set(WEB_FIRST_FRAMES "")
foreach(lang ja en)
  set(frame ${QUORENTA_SITE}/first-frame-${lang}.webp)
  set(state ${CMAKE_BINARY_DIR}/first-frame-${lang})
  add_custom_command(OUTPUT ${frame}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${state}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORENTA_SITE}
    COMMAND ${QUORENTA_NODE} --no-experimental-fetch $<TARGET_FILE:quorenta-replay> --state ${state}
      --lang ${lang} --frames 1 --shot 1:${state}.png
    COMMAND ${QUORENTA_CWEBP} -quiet -lossless -z 9 -exact ${state}.png -o ${frame}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${state} ${state}.png
    DEPENDS quorenta-replay ${WEB_RES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
  list(APPEND WEB_FIRST_FRAMES ${frame})
endforeach()
add_executable(quorenta app/main.cpp)
target_link_libraries(quorenta PRIVATE quorenta_core)
target_link_options(quorenta PRIVATE
  -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sASYNCIFY_IMPORTS=web_wait_frame,web_sleep,web_wait_file,web_yield,web_pictures_wait
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res/font@/res/font"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res/img/titleLogo.png@/res/img/titleLogo.png"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res/img/en/titleLogo.png@/res/img/en/titleLogo.png"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/res/quorenta-data.txt@/res/quorenta-data.txt"
  "SHELL:--pre-js ${CMAKE_BINARY_DIR}/late_files.js")
set_target_properties(quorenta PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QUORENTA_SITE}
  LINK_DEPENDS "${WEB_RES};${CMAKE_BINARY_DIR}/late_files.js")

# The import of the player's own pictures again, alone, for the page's decoding worker
# (own_pictures_library.js): scaling, PNG and name made off the page's thread by the game's code.
file(GLOB WEB_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kit/picture/*.cpp
  ${CMAKE_SOURCE_DIR}/kit/picture/pixels_only/*.cpp)
list(REMOVE_ITEM WEB_PICTURE_SOURCES ${CMAKE_SOURCE_DIR}/kit/picture/picture_import_job.cpp)
add_executable(quorenta-picture kit/platform/web/picture_worker/picture_import_worker.cpp
  ${WEB_PICTURE_SOURCES} kit/platform/posix/file_reading_posix.cpp)
target_include_directories(quorenta-picture PRIVATE ${CMAKE_SOURCE_DIR} ${QUORENTA_WEB_PREFIX}/include
  ${QUORENTA_WEB_PREFIX}/include/libpng16)
target_link_libraries(quorenta-picture PRIVATE ${QUORENTA_WEB_PREFIX}/lib/libpng16.a ${QUORENTA_WEB_PREFIX}/lib/libz.a)
target_link_options(quorenta-picture PRIVATE -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=QuorentaPicture
  -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_malloc,_free -sEXPORTED_RUNTIME_METHODS=UTF8ToString,HEAPU8
  -sFILESYSTEM=0)
set_target_properties(quorenta-picture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORENTA_SITE})

add_custom_target(quorenta-site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_SOURCE_DIR}/app/web/index.html
    ${CMAKE_SOURCE_DIR}/app/web/page.js
    ${CMAKE_SOURCE_DIR}/app/web/page.css
    ${QUORENTA_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/packaging/desktop/quorenta-64.png
    ${QUORENTA_SITE}/favicon.png
  ${WEB_LATE_COPY}
  # Who made the pictures, sounds and font, and their licences, beside the game.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/res/licenses ${QUORENTA_SITE}/credits
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/res/CREDITS.md
    ${CMAKE_SOURCE_DIR}/res/font/OFL.txt ${QUORENTA_SITE}/credits/
  DEPENDS quorenta quorenta-picture app/web/index.html app/web/page.js app/web/page.css ${WEB_OPUS} ${WEB_FIRST_FRAMES}
  COMMENT "Site in ${QUORENTA_SITE}")

# The site as an installable app that plays offline: its manifest and icons, then the service
# worker, written last from whatever the site then holds (cmake/site_offline.cmake).
add_custom_target(quorenta-offline ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest
    ${CMAKE_SOURCE_DIR}/app/web/manifest-en.webmanifest
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-192.png
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-512.png
    ${CMAKE_SOURCE_DIR}/packaging/web/icon-maskable-512.png
    ${QUORENTA_SITE}/
  COMMAND ${CMAKE_COMMAND} -DSITE=${QUORENTA_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/app/web/sw.js.in
    -P ${CMAKE_SOURCE_DIR}/cmake/site_offline.cmake
  DEPENDS quorenta-site
  COMMENT "Offline copy of ${QUORENTA_SITE}")
