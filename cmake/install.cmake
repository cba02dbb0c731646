# SPDX-License-Identifier: GPL-3.0-or-later
# Installation (cmake --install) and the Debian package (cpack, see scripts/package.sh).
#
# Layout under the prefix:
#   bin/velmora                                    the program
#   share/velmora/                                 its data files (mode files, help texts)
#   share/applications/velmora.desktop             the desktop menu entry
#   share/icons/hicolor/scalable/apps/velmora.svg  the icon, and as PNG in 48, 64 and 128
#   share/icons/hicolor/NxN/apps/velmora.png       pixels (made from the SVG by rsvg-convert)
#   share/metainfo/org.velmora.velmora.metainfo.xml  the description for software centres
#   share/man/man1/velmora.1.gz                    the manual page
#   share/bash-completion/completions/velmora      bash completion
#   share/doc/velmora/                             copyright, changelog.gz, README.md.gz
#   share/lintian/overrides/velmora                lintian's notes on the package
#
# The program finds its data files next to itself first (the build tree), then in
# ../share/velmora beside its own folder; so bin/ and share/velmora are fixed here rather than
# taken from GNUInstallDirs, whose folders can be moved apart by a cache variable.

set(VELMORA_INSTALL_BINDIR bin)
set(VELMORA_INSTALL_DATADIR share/velmora)
set(VELMORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
cmake_path(ABSOLUTE_PATH VELMORA_PACKAGING_DIR NORMALIZE)

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_BINDIR})
# A stripped installation (the package: CPACK_STRIP_FILES) also loses the compiler's version
# notes in .comment, as Debian's own packages do.
find_program(VELMORA_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
if(VELMORA_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${VELMORA_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_BINDIR}/velmora\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

# Every shipped data file: taken from the folder at install time, so a file added to data/
# is installed without touching this file.
install(DIRECTORY ${VELMORA_ROOT}/data/ DESTINATION ${VELMORA_INSTALL_DATADIR}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN ".*" EXCLUDE)

install(FILES ${VELMORA_PACKAGING_DIR}/velmora.desktop DESTINATION share/applications)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# The icon as PNG for the sizes menus and task bars ask for, made from the SVG; also beside
# the program in the build tree (app/icons/hicolor/...), where the window finds it.
find_program(VELMORA_RSVG_CONVERT rsvg-convert REQUIRED)
set(VELMORA_ICON_PNGS)
foreach(size 48 64 128)
  set(png ${CMAKE_BINARY_DIR}/app/icons/hicolor/${size}x${size}/apps/velmora.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/app/icons/hicolor/${size}x${size}/apps
    COMMAND ${VELMORA_RSVG_CONVERT} --width=${size} --height=${size} --format=png
      --output=${png} ${VELMORA_PACKAGING_DIR}/velmora.svg
    DEPENDS ${VELMORA_PACKAGING_DIR}/velmora.svg
    COMMENT "Icon ${size}x${size}"
    VERBATIM)
  list(APPEND VELMORA_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velmora_icons ALL DEPENDS ${VELMORA_ICON_PNGS})

install(FILES ${VELMORA_PACKAGING_DIR}/org.velmora.velmora.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.bash-completion
  DESTINATION share/bash-completion/completions RENAME velmora)
install(FILES ${VELMORA_PACKAGING_DIR}/velmora.lintian-overrides
  DESTINATION share/lintian/overrides RENAME velmora)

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

# Documentation: the copyright file as it stands, the release notes (Debian's changelog
# form) and the README (with the screen-reader guide, the mode-file format and the accuracy
# table) compressed, as Debian's rules ask for.
set(VELMORA_DOC_DIR share/doc/velmora)
set(VELMORA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
set(VELMORA_README_GZ ${CMAKE_BINARY_DIR}/packaging/README.md.gz)
add_custom_command(OUTPUT ${VELMORA_CHANGELOG_GZ} ${VELMORA_README_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_PACKAGING_DIR}/changelog
    ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND ${VELMORA_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_ROOT}/README.md ${CMAKE_BINARY_DIR}/packaging/README.md
  COMMAND ${VELMORA_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/packaging/README.md
  DEPENDS ${VELMORA_PACKAGING_DIR}/changelog ${VELMORA_ROOT}/README.md
  COMMENT "Compressing the release notes and the README"
  VERBATIM)
add_custom_target(velmora_docs ALL DEPENDS ${VELMORA_CHANGELOG_GZ} ${VELMORA_README_GZ})
install(FILES ${VELMORA_PACKAGING_DIR}/copyright ${VELMORA_CHANGELOG_GZ} ${VELMORA_README_GZ}
  DESTINATION ${VELMORA_DOC_DIR})

# --- Debian package --------------------------------------------------------------------------
# The project's name and its no-reply address (also in packaging/changelog and copyright).
set(VELMORA_DEBIAN_MAINTAINER "Velmora Speaking Edition <noreply@velmora.org>"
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_DEBIAN_MAINTAINER})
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
# Completion of commands, options and settings in bash.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velmora.org/")

include(CPack)
