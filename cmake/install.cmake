# Install rules: the launcher, the game and its data, and what a desktop expects of an installed game.
include(GNUInstallDirs)

set(QUORENTA_APP_ID "io.github.quorenta.Quorenta" CACHE STRING
    "Desktop and AppStream id (the desktop entry is installed as <id>.desktop)")
set(QUORENTA_HOMEPAGE "https://github.com/quorenta/quorenta" CACHE STRING "The game's home page")
set(QUORENTA_SCREENSHOT_URL "https://raw.githubusercontent.com/quorenta/quorenta/main/docs/screenshot.png"
    CACHE STRING "Where software centres fetch the screenshot")

configure_file(packaging/desktop/quorenta.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/install/${QUORENTA_APP_ID}.metainfo.xml @ONLY)

# The game reads res/ from its working directory, so bin/quorenta is a launcher that changes to
# the data directory and starts the real program from libexec. Where all three directories are
# relative to the prefix the launcher finds them relative to itself, so the tree can be moved
# (cmake --install --prefix, DESTDIR, a package's prefix); an absolute directory is used as it is.
function(quorenta_launcher out bindir libexecdir datadir)
  if(IS_ABSOLUTE "${bindir}" OR IS_ABSOLUTE "${libexecdir}" OR IS_ABSOLUTE "${datadir}")
    foreach(dir libexecdir datadir)
      if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
      endif()
    endforeach()
    set(QUORENTA_LAUNCHER_DATA "${datadir}/quorenta")
    set(QUORENTA_LAUNCHER_GAME "${libexecdir}/quorenta/quorenta")
  else()
    file(RELATIVE_PATH data /p/${bindir} /p/${datadir}/quorenta)
    file(RELATIVE_PATH game /p/${bindir} /p/${libexecdir}/quorenta/quorenta)
    set(QUORENTA_LAUNCHER_DATA "$here/${data}")
    set(QUORENTA_LAUNCHER_GAME "$here/${game}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop/quorenta.sh.in ${out} @ONLY)
endfunction()

# A whole installed game in one set of directories, as one install component:
#   quorenta_install_tree(COMPONENT BINDIR LIBEXECDIR DATADIR DATAROOTDIR MANDIR DOCDIR [PREFIX]
#                         [GZIP_MAN] [EXCLUDE_FROM_ALL])
# PREFIX is the prefix the tree will live under (for the paths the manual page names).
function(quorenta_install_tree)
  cmake_parse_arguments(T "GZIP_MAN;EXCLUDE_FROM_ALL"
                        "COMPONENT;BINDIR;LIBEXECDIR;DATADIR;DATAROOTDIR;MANDIR;DOCDIR;PREFIX" "" ${ARGN})
  set(out ${PROJECT_BINARY_DIR}/install/${T_COMPONENT})
  set(opts COMPONENT ${T_COMPONENT})
  if(T_EXCLUDE_FROM_ALL)
    list(APPEND opts EXCLUDE_FROM_ALL)
  endif()

  quorenta_launcher(${out}/quorenta "${T_BINDIR}" "${T_LIBEXECDIR}" "${T_DATADIR}")
  install(PROGRAMS ${out}/quorenta DESTINATION ${T_BINDIR} ${opts})
  install(TARGETS quorenta DESTINATION ${T_LIBEXECDIR}/quorenta ${opts})
  install(DIRECTORY res DESTINATION ${T_DATADIR}/quorenta ${opts})

  # Desktop integration goes under share/ whatever the data directory is (share/games in
  # Debian's games layout).
  install(FILES packaging/desktop/quorenta.desktop DESTINATION ${T_DATAROOTDIR}/applications
          RENAME ${QUORENTA_APP_ID}.desktop ${opts})
  foreach(size 48 64 128 256)
    set(icon packaging/desktop/quorenta-${size}.png)
    if(size EQUAL 256)
      set(icon packaging/desktop/quorenta.png)
    endif()
    install(FILES ${icon} DESTINATION ${T_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME quorenta.png ${opts})
  endforeach()
  install(FILES packaging/desktop/quorenta.svg DESTINATION ${T_DATAROOTDIR}/icons/hicolor/scalable/apps ${opts})
  install(FILES ${PROJECT_BINARY_DIR}/install/${QUORENTA_APP_ID}.metainfo.xml
          DESTINATION ${T_DATAROOTDIR}/metainfo ${opts})

  # The manual page names the installed paths.
  foreach(dir BINDIR DATADIR DOCDIR)
    set(path "${T_${dir}}")
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${T_PREFIX}/${path}")
    endif()
    set(QUORENTA_MAN_${dir} "${path}")
  endforeach()
  string(APPEND QUORENTA_MAN_DATADIR /quorenta)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop/quorenta.6.in ${out}/quorenta.6 @ONLY)
  if(T_GZIP_MAN)
    quorenta_gzip(${out}/quorenta.6 ${out}/quorenta.6.gz)
    install(FILES ${out}/quorenta.6.gz DESTINATION ${T_MANDIR}/man6 ${opts})
  else()
    install(FILES ${out}/quorenta.6 DESTINATION ${T_MANDIR}/man6 ${opts})
  endif()

  install(FILES README.md LICENSE res/CREDITS.md DESTINATION ${T_DOCDIR} ${opts})
endfunction()

# OUTPUT (ending in .gz): INPUT compressed at build time the way Debian does (no name, no time).
function(quorenta_gzip input output)
  string(REGEX REPLACE "\\.gz$" "" plain "${output}")
  get_filename_component(name "${plain}" NAME)
  set(commands)
  if(NOT input STREQUAL plain)
    set(commands COMMAND ${CMAKE_COMMAND} -E copy ${input} ${plain})
  endif()
  add_custom_command(OUTPUT ${output} ${commands} COMMAND gzip -9nkf ${plain}
                     DEPENDS ${input} COMMENT "Compressing ${name}")
  file(RELATIVE_PATH target ${PROJECT_BINARY_DIR} ${output})
  string(MAKE_C_IDENTIFIER "${target}" target)
  add_custom_target(gzip-${target} ALL DEPENDS ${output})
endfunction()

# `cmake --install`: this build's own directories.
quorenta_install_tree(COMPONENT quorenta PREFIX "${CMAKE_INSTALL_PREFIX}"
  BINDIR "${CMAKE_INSTALL_BINDIR}" LIBEXECDIR "${CMAKE_INSTALL_LIBEXECDIR}"
  DATADIR "${CMAKE_INSTALL_DATADIR}" DATAROOTDIR "${CMAKE_INSTALL_DATAROOTDIR}"
  MANDIR "${CMAKE_INSTALL_MANDIR}" DOCDIR "${CMAKE_INSTALL_DOCDIR}")

include(cmake/package.cmake)
