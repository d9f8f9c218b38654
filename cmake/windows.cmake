# Windows build: static libraries from CMAKE_PREFIX_PATH, one self-contained exe each, the game a GUI
# program with its icon, version information and a manifest (high-DPI aware, UTF-8 code page).
enable_language(RC)

find_package(SDL2 REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(PNG REQUIRED)
set(QUORENTA_LIBRARIES SDL2::SDL2-static freetype PNG::PNG shell32 ole32 uuid advapi32)
# The player's own pictures: libjpeg-turbo, libwebp (with its demuxer), libexif and xxHash's header.
if(QUORENTA_PICTURE_DECODERS)
  find_package(JPEG REQUIRED)
  find_library(QUORENTA_WEBP_LIBRARY webp REQUIRED)
  find_library(QUORENTA_WEBPDEMUX_LIBRARY webpdemux REQUIRED)
  find_library(QUORENTA_EXIF_LIBRARY exif REQUIRED)
  find_path(QUORENTA_PICTURE_INCLUDE webp/decode.h REQUIRED)
  list(APPEND QUORENTA_LIBRARIES JPEG::JPEG ${QUORENTA_WEBPDEMUX_LIBRARY} ${QUORENTA_WEBP_LIBRARY}
       ${QUORENTA_EXIF_LIBRARY})
  include_directories(${QUORENTA_PICTURE_INCLUDE})
endif()
find_path(QUORENTA_XXHASH_INCLUDE xxhash.h REQUIRED)

# The system libraries are DLLs of every Windows; the C++ runtime and threads are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)

set(QUORENTA_VERSION_TEXT "${PROJECT_VERSION}")
set(QUORENTA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

set(QUORENTA_ICO ${PROJECT_SOURCE_DIR}/packaging/desktop/quorenta.ico)

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorenta.manifest ${CMAKE_BINARY_DIR}/quorenta.manifest COPYONLY)
# The game with its icon and name; the test runner with a name of its own and no icon, so that
# nobody takes it for the game.
set(QUORENTA_RC_NAME quorenta)
set(QUORENTA_RC_ICON "1 ICON \"${QUORENTA_ICO}\"")
set(QUORENTA_RC_DESCRIPTION "Quorenta (\\x30AF\\x30A9\\x30EC\\x30F3\\x30BF)")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorenta.rc.in ${CMAKE_BINARY_DIR}/quorenta.rc @ONLY)
set(QUORENTA_RC_NAME quorenta-replay)
set(QUORENTA_RC_ICON "")
set(QUORENTA_RC_DESCRIPTION "Quorenta headless test runner (for developers)")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorenta.rc.in ${CMAKE_BINARY_DIR}/quorenta-replay.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quorenta.rc ${CMAKE_BINARY_DIR}/quorenta-replay.rc PROPERTIES
  OBJECT_DEPENDS "${QUORENTA_ICO};${CMAKE_BINARY_DIR}/quorenta.manifest")

# No link time in the exes: the same sources give the same bytes.
add_link_options(-Wl,--no-insert-timestamp)

# Called once both programs exist: the game without a console window, each with its resources.
function(quorenta_windows_programs)
  target_sources(quorenta PRIVATE ${CMAKE_BINARY_DIR}/quorenta.rc)
  target_sources(quorenta-replay PRIVATE ${CMAKE_BINARY_DIR}/quorenta-replay.rc)
  target_link_options(quorenta PRIVATE -mwindows)
endfunction()
