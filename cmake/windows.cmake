# Windows build: static libraries from CMAKE_PREFIX_PATH, one self-contained exe each, the game a GUI
# program with its icon, version information and a manifest (high-DPI aware, UTF-8 code page).
enable_language(RC)

find_package(SDL2 REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
find_package(PNG REQUIRED)
set(QUORENTA_LIBRARIES SDL2::SDL2-static freetype PNG::PNG shell32 ole32 uuid advapi32)

# The system libraries are DLLs of every Windows; the C++ runtime and threads are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)

set(QUORENTA_VERSION_TEXT "${PROJECT_VERSION}")
set(QUORENTA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

set(QUORENTA_ICO ${PROJECT_SOURCE_DIR}/packaging/desktop/quorenta.ico)

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorenta.rc.in ${CMAKE_BINARY_DIR}/quorenta.rc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorenta.manifest ${CMAKE_BINARY_DIR}/quorenta.manifest COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/quorenta.rc PROPERTIES
  OBJECT_DEPENDS "${QUORENTA_ICO};${CMAKE_BINARY_DIR}/quorenta.manifest")

# Called once both programs exist: the game without a console window, both with the resources.
function(quorenta_windows_programs)
  target_sources(quorenta PRIVATE ${CMAKE_BINARY_DIR}/quorenta.rc)
  target_sources(quorenta-replay PRIVATE ${CMAKE_BINARY_DIR}/quorenta.rc)
  target_link_options(quorenta PRIVATE -mwindows)
endfunction()
