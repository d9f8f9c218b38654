# Writes the browser site's service worker (app/web/sw.js.in) with the list of every file the site holds and their hashes.
#
#   cmake -DSITE=<site folder> -DTEMPLATE=<sw.js.in> -P cmake/site_offline.cmake
#
# Run after everything else has been put in the site, so that whatever is there is kept offline.
# The version is a hash of every file's name and contents and of the worker itself: a build that
# changes any of them gives a new cache, one that changes none keeps the old.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
# A sound the page fetches as Opus: its WAV is only there for a browser that cannot decode that.
foreach(f IN LISTS files)
  if(f MATCHES "^(.*)\\.wav$")
    if(EXISTS "${SITE}/${CMAKE_MATCH_1}.opus")
      list(REMOVE_ITEM files ${f})
    endif()
  endif()
endforeach()
# The game's first frame as a picture: shown only while a page the worker does not serve loads.
list(FILTER files EXCLUDE REGEX "^first-frame-[a-z]+\\.webp$")
# Kept once first asked for, not on the first visit: the own pictures' import, which only a
# picked picture needs, and the licence texts, which no page fetches.
set(later ${files})
list(FILTER later INCLUDE REGEX "^(quorenta-picture\\.(js|wasm)|credits/.*)$")
if(later)
  list(REMOVE_ITEM files ${later})
endif()
list(SORT files)
list(SORT later)
file(READ "${TEMPLATE}" contents)
set(summary "${contents}")
# Each file with the SHA-256 of its contents, which the worker checks what it keeps against; the
# folder's own address is its index.html.
file(SHA256 "${SITE}/index.html" index_hash)
set(SITE_FILES "\n  ['./', '${index_hash}']")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" hash)
  string(APPEND summary "\n${f} ${hash}")
  string(APPEND SITE_FILES ",\n  ['./${f}', '${hash}']")
endforeach()
string(APPEND SITE_FILES ",\n")
set(SITE_LATER "")
foreach(f IN LISTS later)
  file(SHA256 "${SITE}/${f}" hash)
  string(APPEND summary "\nlater ${f} ${hash}")
  string(APPEND SITE_LATER "\n  ['./${f}', '${hash}'],")
endforeach()
string(APPEND SITE_LATER "\n")
string(SHA256 version "${summary}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
list(LENGTH files count)
message(STATUS "Service worker: ${count} files, version ${SITE_VERSION}")
