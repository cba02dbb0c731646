# Installation (cmake --install) and the Debian package (cpack, see scripts/package.sh).
#
# Layout under the prefix:
#   bin/velmora                                    the program
#   share/velmora/                                 its data files (mode files, help texts)
#   share/applications/velmora.desktop             the desktop menu entry
#   share/icons/hicolor/scalable/apps/velmora.svg  the icon
#   share/man/man1/velmora.1.gz                    the manual page
#
# The program finds its data files next to itself first (the build tree), then in
# ../share/velmora beside its own folder; so bin/ and share/velmora are fixed here rather than
# taken from GNUInstallDirs, whose folders can be moved apart by a cache variable.

set(VELMORA_INSTALL_BINDIR bin)
set(VELMORA_INSTALL_DATADIR share/velmora)
set(VELMORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
cmake_path(ABSOLUTE_PATH VELMORA_PACKAGING_DIR NORMALIZE)

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_BINDIR})

# Every shipped data file: taken from the folder at install time, so a file added to data/
# is installed without touching this file.
install(DIRECTORY ${VELMORA_ROOT}/data/ DESTINATION ${VELMORA_INSTALL_DATADIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN ".*" EXCLUDE)

install(FILES ${VELMORA_PACKAGING_DIR}/velmora.desktop DESTINATION share/applications)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# Manual pages are installed compressed (Debian's rule); -n leaves the name and time out, so
# the same page gives the same bytes.
find_program(VELMORA_GZIP gzip REQUIRED)
set(VELMORA_MAN_GZ ${CMAKE_BINARY_DIR}/packaging/velmora.1.gz)
add_custom_command(OUTPUT ${VELMORA_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_PACKAGING_DIR}/velmora.1
    ${CMAKE_BINARY_DIR}/packaging/velmora.1
  COMMAND ${VELMORA_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/packaging/velmora.1
  DEPENDS ${VELMORA_PACKAGING_DIR}/velmora.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(velmora_man ALL DEPENDS ${VELMORA_MAN_GZ})
install(FILES ${VELMORA_MAN_GZ} DESTINATION share/man/man1)

# --- Debian package --------------------------------------------------------------------------
set(VELMORA_PACKAGE_MAINTAINER "Velmora Speaking Edition maintainers <velmora@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora Speaking Edition")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speaking predictions of Jupiter's radio storms")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # velmora_1.0.1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description: CPack indents each line and turns the empty line into " .".
set(CPACK_PACKAGE_DESCRIPTION
  "A tool for amateur radio astronomers who listen for the decametric radio
storms of Jupiter, built first of all for blind and visually impaired
observers. For a site and a moment it computes the positions, rise and set
of the Sun and Jupiter, the sidereal time, Jupiter's System III central
meridian and the phase of Io; from a mode file it lists each day's likely
storm intervals, announces possible activity, writes prediction reports and
serves live values over TCP.

Every value is spoken through speech-dispatcher, and the whole program is
driven from one typed command line; the same computations run from the
shell as velmora sky, predict and report.")
# The libraries the program links (Qt 6, the C++ runtime) are read off the binary by
# dpkg-shlibdeps and added to the list below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's speech module loads its engine as a plug-in, which no library dependency shows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-speech-speechd-plugin")
# The speech server and its voices: the program runs silently without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "speech-dispatcher, speech-dispatcher-espeak-ng")

include(CPack)
