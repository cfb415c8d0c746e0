# What `cmake --install` puts where (the GNU install directories), and the
# Debian package made from it by CPack (scripts/package.sh).
include(GNUInstallDirs)
# Directories a user may read whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(MARLO_PACKAGE_MAINTAINER "marlo developers <marlo-dev@example.org>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")

install(TARGETS marlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module where the program looks for it: lib/marlo beside bin
# (the program's own folder, not a library of the system's).
install(TARGETS marlo-window LIBRARY DESTINATION lib/marlo
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(TARGET marlo-radio-sim)
  install(TARGETS marlo-radio-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The help file where the program looks for it: share/marlo beside bin.
install(FILES data/MARLO.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/marlo)
# The bash completion the build makes from the program's own options.
install(FILES ${PROJECT_BINARY_DIR}/marlo-completion.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME marlo)
# The manual pages, compressed as Debian policy asks (doc/CMakeLists.txt).
if(MARLO_MANPAGES)
  install(FILES ${MARLO_MANPAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES data/marlo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/marlo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Documentation: the README, example settings, and what a Debian system
# expects of every package (its copyright and its change log, compressed as
# Debian policy asks: gzip -9, no time stamp inside).
set(marlo_changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${marlo_changelog_gz}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${marlo_changelog_gz}
                   DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
                   VERBATIM)
add_custom_target(marlo_changelog ALL DEPENDS ${marlo_changelog_gz})
# The README of the installed program (doc/README.installed): the one of the
# sources speaks of building and of the build folder.
install(FILES doc/README.installed DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
install(FILES data/marlo.ini data/99-marlo-cable.rules data/copyright ${marlo_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming of land-mobile radios over a serial cable")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen, keyboard-driven program for Linux terminals that prepares,
stores, prints and transfers the programming of a land-mobile radio set
(up to 160 channels, tones, scan lists, keys and features) and writes it
into the radio over a serial programming cable; on a desktop it also
runs in a window of its own with the PC's font, colours and keys.
Commands without the screen show, compare, export and import data files
and read, write and verify radios, several at a time. A radio
simulator, marlo-radio-sim, answers the radio's side of the exchange
for trying it without a radio.")
set(CPACK_PACKAGE_CONTACT "${MARLO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MARLO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: what the programs' shared libraries need; Recommends: what the
# window needs beyond that (SDL2, SDL2_ttf and the VGA font), so that a
# terminal-only install has no display stack. Both are found by
# dpkg-shlibdeps when cpack runs (cmake/package_depends.cmake): CPack's own
# would put the window's libraries into Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package_files.cmake
     CONTENT "set(marlo_package_programs \"$<TARGET_FILE:marlo>\" \"$<TARGET_FILE:marlo-radio-sim>\")
set(marlo_package_window \"$<TARGET_FILE:marlo-window>\")
set(marlo_package_work \"${PROJECT_BINARY_DIR}/package-depends\")
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_depends.cmake)
set(CPACK_MARLO_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package_files.cmake)
# lp prints the report when no other printer is set.
# notify-send tells a desktop user where edits not saved were kept when the
# window was closed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, libnotify-bin")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
