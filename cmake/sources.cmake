# The one list of the game's sources, and the platform folders each build adds to it.
#
# Everything outside kit/platform/ is the same on every platform. Each platform takes the
# platform-neutral files of kit/platform/ and kit/platform/headless/ (the runner's backend), plus
# its own folders below and one of the worker-thread folders.
set(QUORENTA_PLATFORM_FOLDERS_linux kit/platform/sdl kit/platform/linux kit/platform/posix)
set(QUORENTA_PLATFORM_FOLDERS_windows kit/platform/sdl kit/platform/windows)
set(QUORENTA_PLATFORM_FOLDERS_web kit/platform/web kit/platform/posix)

# The worker thread (kit/platform/worker_thread.h): a std::thread, or none in builds without
# threads: QUORENTA_NO_THREADS, and the browser unless it is built with pthreads.
function(quorenta_thread_folder platform out)
  set(folder kit/platform/threads)
  if(QUORENTA_NO_THREADS)
    set(folder kit/platform/no_threads)
  elseif(platform STREQUAL "web" AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-pthread|USE_PTHREADS")
    set(folder kit/platform/no_threads)
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# The player's own pictures: kit/picture reads PNG everywhere, and JPEG and WebP (with EXIF) where
# QUORENTA_PICTURE_DECODERS is on; the browser decodes those itself and hands the game pixels.
# (The page's game takes only what its decoding worker made with the import, built apart in
# cmake/web.cmake: quorenta_core_sources gives it kit/picture/page_made instead.)
function(quorenta_picture_folders out)
  if(QUORENTA_PICTURE_DECODERS)
    set(${out} kit/picture kit/picture/decoders PARENT_SCOPE)
  else()
    set(${out} kit/picture kit/picture/pixels_only PARENT_SCOPE)
  endif()
endfunction()

# quorenta_core_sources(PLATFORM OUT): every source of quorenta_core for PLATFORM (linux, windows
# or web); the two entry points (app/main.cpp, app/replay_main.cpp) are not among them.
function(quorenta_core_sources platform out)
  if(NOT DEFINED QUORENTA_PLATFORM_FOLDERS_${platform})
    message(FATAL_ERROR "No platform called ${platform}")
  endif()
  quorenta_thread_folder(${platform} threads)
  quorenta_picture_folders(picture)
  if(platform STREQUAL "web")
    set(picture kit/picture/page_made)
  endif()
  set(folders app scenes game
      kit/system kit/draw kit/files kit/text kit/sound kit/input ${picture}
      kit/platform kit/platform/headless
      ${QUORENTA_PLATFORM_FOLDERS_${platform}} ${threads})
  set(globs)
  foreach(folder ${folders})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/app/main.cpp ${PROJECT_SOURCE_DIR}/app/replay_main.cpp)
  if(platform STREQUAL "web")
    foreach(file picture/picture_import_job.cpp picture/picture_file.cpp picture/pixels_only/platform_pixels.cpp)
      list(APPEND sources ${PROJECT_SOURCE_DIR}/kit/${file})
    endforeach()
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
