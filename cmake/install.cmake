# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package.
#
# Layout under the prefix (/usr for the package, /usr/local by default):
#   bin/rariro, bin/rariro-cli    the programs
#   share/rariro/                 their data folder: the build's Resources
#                                 folder as it is (fonts, res10.dat, ...),
#                                 found from the programs' own folder
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man1,
#   share/doc/rariro              desktop entry, icons, AppStream metadata,
#                                 manual pages, copyright and changelog
# Nothing of the build tree is written into the programs.
#
# Package: scripts/package.sh, or `cpack -G DEB` in a configured build.

# Directories made by install() get 0755 whatever the umask is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program calls itself "0.0.6 BETA"; "~" sorts a beta before its release.
set(RARIRO_DEB_VERSION "${PROJECT_VERSION}~beta")
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_gen ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS rariro rariro-cli RUNTIME DESTINATION bin)
install(DIRECTORY ${RARIRO_DATA_DIR}/ DESTINATION share/rariro)

install(FILES ${_pkg}/rariro.desktop DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128)
  install(FILES ${_pkg}/icons/rariro-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME rariro.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/images/rariro.png DESTINATION share/icons/hicolor/256x256/apps)

configure_file(${_pkg}/app.rariro.rariro.metainfo.xml.in ${_gen}/app.rariro.rariro.metainfo.xml @ONLY)
install(FILES ${_gen}/app.rariro.rariro.metainfo.xml DESTINATION share/metainfo)
configure_file(${_pkg}/changelog.in ${_gen}/changelog @ONLY)

# Manual pages and the changelog go in compressed, without a time stamp in
# the gzip header (the same input gives the same package).
set(_gz)
foreach(pair "rariro.1=${_pkg}/rariro.1" "rariro-cli.1=${_pkg}/rariro-cli.1" "changelog=${_gen}/changelog")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 src)
  add_custom_command(OUTPUT ${_gen}/${name}.gz
    COMMAND sh -c "gzip -9nc < \"$1\" > \"$2\"" sh ${src} ${_gen}/${name}.gz
    DEPENDS ${src} VERBATIM)
  list(APPEND _gz ${_gen}/${name}.gz)
endforeach()
add_custom_target(rariro_install_docs ALL DEPENDS ${_gz})
install(FILES ${_gen}/rariro.1.gz ${_gen}/rariro-cli.1.gz DESTINATION share/man/man1)
# A package whose version has no Debian revision is native: its changelog is
# changelog.gz, not changelog.Debian.gz.
install(FILES ${_gen}/changelog.gz ${_pkg}/copyright DESTINATION share/doc/rariro)

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rariro)
set(CPACK_PACKAGE_VERSION ${RARIRO_DEB_VERSION})
set(CPACK_PACKAGE_VENDOR "Rariro")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${RARIRO_DEB_VERSION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Rariro project <packaging@rariro.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RARIRO_MAKER_URL})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Libraries: from the programs' own links (dpkg-shlibdeps). Beside them:
# Qt's own Chinese translations, which the window loads for its standard
# dialogs, and a system font with Chinese glyphs for the window's labels and
# menus (the sheets use the fonts in the data folder).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qttranslations5-l10n, fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei | fonts-arphic-ukai")
# Opening the web site from the menu goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "printable Chinese practice sheets (copybooks, 字帖)
Rariro字帖 writes printable A4 practice sheets for pupils, parents and
teachers: character sheets with pinyin and stroke order, passage copying on
square, 田 and 米 grids, word dictation and pinyin sheets with answer pages,
English handwriting sheets and arithmetic quizzes. Type the content into a
form, pick a template, preview the first page or save the PDF.
.
The package holds the window program rariro and the command-line tool
rariro-cli, which writes the same sheets without a display.")
include(CPack)
