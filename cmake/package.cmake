# The Debian package (cpack -G DEB): Debian's games layout under /usr, whatever this build's own install directories are.
#
# The package has its own install component, "deb", that `cmake --install` leaves out, so
# `cpack -G DEB` from any build (the default one included) makes the same package.
quorenta_install_tree(COMPONENT deb PREFIX /usr GZIP_MAN EXCLUDE_FROM_ALL
  BINDIR games LIBEXECDIR libexec DATADIR share/games DATAROOTDIR share
  MANDIR share/man DOCDIR share/doc/quorenta)
# What Debian asks of every package's documentation directory.
set(deb_out ${PROJECT_BINARY_DIR}/install/deb)
quorenta_gzip(${PROJECT_SOURCE_DIR}/packaging/deb/changelog ${deb_out}/changelog.gz)
install(FILES packaging/deb/copyright ${deb_out}/changelog.gz DESTINATION share/doc/quorenta
        COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorenta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorenta developers")
set(CPACK_PACKAGE_CONTACT "The Quorenta developers <maintainers@users.noreply.c-seed-6a577f4e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle of triangles on turning hexagons")
# The synopsis comes from the summary above; CPack indents these lines and marks the blank one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A picture is cut into triangle pieces that lie on a board of overlapping
hexagons and is scrambled by turning hexagons. Put it back together by
turning the hexagons with the mouse: a left click turns a hexagon a third of
a turn anticlockwise, a right click a third of a turn clockwise.

Four difficulties, from 16 to 36 pieces, and six pictures; a move counter,
a clock, one move to take back. Japanese texts throughout.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORENTA_HOMEPAGE}")
# Dependencies from the libraries the program links, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
