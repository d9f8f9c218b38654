# Install rules: the launcher, the game and its data, and what a desktop expects of an installed game.
include(GNUInstallDirs)

# The game reads res/ from its working directory, so bin/quorenta is a launcher that changes to
# the data directory and starts the real program from libexec. Where all three directories are
# relative to the prefix the launcher finds them relative to itself, so the tree can be moved
# (cmake --install --prefix, DESTDIR); an absolute directory is used as it is.
function(quorenta_launcher out bindir libexecdir datadir)
  if(IS_ABSOLUTE "${bindir}" OR IS_ABSOLUTE "${libexecdir}" OR IS_ABSOLUTE "${datadir}")
    set(QUORENTA_LAUNCHER_DATA "${datadir}/quorenta")
    set(QUORENTA_LAUNCHER_GAME "${libexecdir}/quorenta/quorenta")
    foreach(var QUORENTA_LAUNCHER_DATA QUORENTA_LAUNCHER_GAME)
      if(NOT IS_ABSOLUTE "${${var}}")
        set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
      endif()
    endforeach()
  else()
    file(RELATIVE_PATH data /p/${bindir} /p/${datadir}/quorenta)
    file(RELATIVE_PATH game /p/${bindir} /p/${libexecdir}/quorenta/quorenta)
    set(QUORENTA_LAUNCHER_DATA "$here/${data}")
    set(QUORENTA_LAUNCHER_GAME "$here/${game}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/tools/desktop/quorenta.sh.in ${out} @ONLY)
endfunction()

# The launcher, the program and its data, in this build's install directories.
quorenta_launcher(${PROJECT_BINARY_DIR}/launcher/quorenta
                  "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBEXECDIR}" "${CMAKE_INSTALL_DATADIR}")
install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/quorenta DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quorenta DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quorenta)
install(DIRECTORY res DESTINATION ${CMAKE_INSTALL_DATADIR}/quorenta)

# Desktop integration goes under share/ whatever the data directory is (share/games for Debian's
# games layout).
set(QUORENTA_APP_ID quorenta)
install(FILES tools/desktop/quorenta.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications RENAME ${QUORENTA_APP_ID}.desktop)
install(FILES tools/desktop/quorenta.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/256x256/apps)
