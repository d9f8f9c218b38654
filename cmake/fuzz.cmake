# The picture import's fuzzer (libFuzzer, with Clang): kit/picture built with the fuzzer's coverage
# and the sanitizers, the file readers from the system's libraries. tools/ci/fuzz-pictures.sh runs it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUORENTA_FUZZ needs Clang: CXX=clang++ cmake ...")
endif()
quorenta_picture_folders(picture_folders)
set(fuzz_globs)
foreach(folder ${picture_folders})
  list(APPEND fuzz_globs ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${fuzz_globs})
# The job that runs the import off the frame needs the kit's thread, store and image cache; the
# fuzzer calls the import itself.
list(REMOVE_ITEM fuzz_sources ${PROJECT_SOURCE_DIR}/kit/picture/picture_import_job.cpp)
add_executable(quorenta-picture-fuzzer ${PROJECT_SOURCE_DIR}/tests/fuzz/picture_import_fuzzer.cpp ${fuzz_sources}
  ${PROJECT_SOURCE_DIR}/kit/platform/posix/file_reading_posix.cpp)
target_include_directories(quorenta-picture-fuzzer PRIVATE ${PROJECT_SOURCE_DIR} ${QUORENTA_XXHASH_INCLUDE})
target_compile_options(quorenta-picture-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(quorenta-picture-fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(quorenta-picture-fuzzer PRIVATE PNG::PNG)
if(QUORENTA_PICTURE_DECODERS)
  target_link_libraries(quorenta-picture-fuzzer PRIVATE JPEG::JPEG PkgConfig::WEBP PkgConfig::EXIF)
endif()
