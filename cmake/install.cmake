# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package.
#
# Layout under the prefix (/usr for the package, /usr/local by default):
#   bin/rariro, bin/rariro-cli    the programs
#   bin/rariro-server             the sheets over HTTP, not started by
#                                 default: lib/systemd/system has its unit
#   share/rariro/                 their data folder: fonts/, res10.dat,
#                                 pinyin/polyphone.model, found from the
#                                 programs' own folder
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man1,
#   share/bash-completion         desktop entry, icons, AppStream metadata,
#                                 manual pages, completion of rariro-cli
#   share/doc/rariro-data         copyright and changelog of both packages
#                                 (share/doc/rariro links to it); left to
#                                 debhelper with RARIRO_INSTALL_DOCS=OFF
# Nothing of the build tree is written into the programs.
#
# Packages: debian/ (rariro and rariro-data, from the components "program"
# and "data"; scripts/package.sh runs dpkg-buildpackage).
option(RARIRO_INSTALL_DOCS "Install the copyright file and changelog (off when debhelper does)" ON)

# Directories made by install() get 0755 whatever the umask is.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(RARIRO_DEB_VERSION "${RARIRO_VERSION}")
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_gen ${CMAKE_BINARY_DIR}/packaging)

# Two packages: rariro (the programs and what goes with them, component
# "program") and rariro-data (the data folder, component "data"; the same
# for every architecture). Every installed file is written into
# packaging/shipped-sources.tsv of the build with the source files it is
# made from, so that scripts/check-copyright.sh can find each one's
# paragraph in debian/copyright.
set(RARIRO_SHIPPED "")
function(rariro_shipped installed)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set_property(GLOBAL APPEND_STRING PROPERTY RARIRO_SHIPPED_LINES "${installed}\t${rel}\n")
  endforeach()
endfunction()
function(rariro_install_file src destdir)
  cmake_parse_arguments(A "" "RENAME;COMPONENT" "FROM" ${ARGN})
  get_filename_component(name ${src} NAME)
  if(A_RENAME)
    set(name ${A_RENAME})
    install(FILES ${src} DESTINATION ${destdir} RENAME ${name} COMPONENT ${A_COMPONENT})
  else()
    install(FILES ${src} DESTINATION ${destdir} COMPONENT ${A_COMPONENT})
  endif()
  if(A_FROM)
    rariro_shipped(${destdir}/${name} ${A_FROM})
  else()
    rariro_shipped(${destdir}/${name} ${src})
  endif()
endfunction()

install(TARGETS rariro rariro-cli rariro-server RUNTIME DESTINATION bin COMPONENT program)
# What each program is built from: its sources, and the data compiled in.
set(_embedded ${RARIRO_LEXICON_GZ} ${CMAKE_SOURCE_DIR}/data/pinyin/chars.tsv.gz ${RARIRO_HANZI_TSV}
    ${CMAKE_SOURCE_DIR}/data/hanzi/stroke_names.tsv.gz)
foreach(entry IN LISTS RARIRO_QRC_ENTRIES)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 1 file)
  list(APPEND _embedded ${CMAKE_SOURCE_DIR}/${file})
endforeach()
rariro_shipped(bin/rariro ${RARIRO_CORE_SOURCES} ${RARIRO_UI_SOURCES} ${CMAKE_SOURCE_DIR}/src/main.cpp ${_embedded})
rariro_shipped(bin/rariro-cli ${RARIRO_CORE_SOURCES} ${RARIRO_CLI_SOURCES} ${RARIRO_SHEETJOB_SOURCES} ${_embedded})
rariro_shipped(bin/rariro-server ${RARIRO_CORE_SOURCES} ${RARIRO_SHEETJOB_SOURCES} ${RARIRO_SERVER_SOURCES}
               ${CMAKE_SOURCE_DIR}/src/server/main.cpp ${CMAKE_SOURCE_DIR}/src/cli/signals.cpp ${RARIRO_WEB_SOURCES}
               ${_embedded})
# The service is installed but not enabled: a school turns it on.
rariro_install_file(${_pkg}/rariro-server.service lib/systemd/system COMPONENT program)
rariro_shipped(lib/rariro/rariro-render ${RARIRO_CORE_SOURCES} ${CMAKE_SOURCE_DIR}/src/render/main.cpp
               ${CMAKE_SOURCE_DIR}/src/cli/signals.cpp ${_embedded})

# The data folder: the fonts, the stroke database, the polyphone model. The
# Arphic licence wants its text unaltered in every copy of the fonts and the
# outlines derived from them, and a note of the changes in the modified
# files: both go beside them, with the OFL text beside the OFL fonts.
foreach(f IN LISTS RARIRO_DATA_FONTS)
  if(f MATCHES "\\.(ttf|ttc|otf)$")
    rariro_install_file(${f} share/rariro/fonts COMPONENT data)
  endif()
endforeach()
rariro_install_file(${CMAKE_SOURCE_DIR}/data/fonts/ARPHICPL.TXT share/rariro/fonts COMPONENT data)
rariro_install_file(${CMAKE_SOURCE_DIR}/data/fonts/OFL.txt share/rariro/fonts COMPONENT data)
rariro_install_file(${RARIRO_STROKES_DB} share/rariro COMPONENT data FROM ${RARIRO_STROKES_DUMP})
rariro_install_file(${CMAKE_SOURCE_DIR}/data/strokes/ARPHICPL.TXT share/rariro COMPONENT data)
rariro_install_file(${CMAKE_SOURCE_DIR}/data/strokes/CHANGES.txt share/rariro RENAME res10-CHANGES.txt COMPONENT data)
rariro_install_file(${CMAKE_SOURCE_DIR}/data/pinyin/polyphone.model share/rariro/pinyin COMPONENT data)

rariro_install_file(${_pkg}/rariro.desktop share/applications COMPONENT program)
foreach(size 16 22 24 32 48 64 128)
  rariro_install_file(${_pkg}/icons/rariro-${size}.png share/icons/hicolor/${size}x${size}/apps
                      RENAME rariro.png COMPONENT program)
endforeach()
rariro_install_file(${CMAKE_SOURCE_DIR}/resources/images/rariro.png share/icons/hicolor/256x256/apps COMPONENT program)
rariro_install_file(${_pkg}/rariro-cli.bash-completion share/bash-completion/completions
                    RENAME rariro-cli COMPONENT program)

# The metadata's screenshots are the pictures of docs/, published under
# this address.
set(RARIRO_SCREENSHOT_BASE "${RARIRO_MAKER_URL}/docs" CACHE STRING "Web address of the docs/ folder's pictures")
configure_file(${_pkg}/app.rariro.rariro.metainfo.xml.in ${_gen}/app.rariro.rariro.metainfo.xml @ONLY)
rariro_install_file(${_gen}/app.rariro.rariro.metainfo.xml share/metainfo COMPONENT program
                    FROM ${_pkg}/app.rariro.rariro.metainfo.xml.in)
# debian/changelog is the one changelog: its first entry is this version's.
set(_changelog ${CMAKE_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_changelog})
file(STRINGS ${_changelog} _head LIMIT_COUNT 1)
if(NOT _head MATCHES "^rariro \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: no version in its first line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL RARIRO_DEB_VERSION)
  message(FATAL_ERROR "debian/changelog starts with version ${CMAKE_MATCH_1}, the program is ${RARIRO_DEB_VERSION}: add this version's entry (dch -v ${RARIRO_DEB_VERSION})")
endif()

# The manual pages are made from the programs' own --help
# (tools/manPage.cpp), dated by the release in debian/changelog: the same
# source gives the same pages, whenever and wherever it is built.
add_executable(rariro-manpage ${CMAKE_SOURCE_DIR}/tools/manPage.cpp)
target_compile_options(rariro-manpage PRIVATE ${RARIRO_WARNINGS})
file(STRINGS ${_changelog} _signoff REGEX "^ -- .*, [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _m "${_signoff}")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
if(_month LESS 0)
  message(FATAL_ERROR "debian/changelog: no date in the sign-off line")
endif()
math(EXPR _month "${_month} + 1")
if(_month LESS 10)
  set(_month "0${_month}")
endif()
set(_day "${CMAKE_MATCH_1}")
if(_day LESS 10)
  set(_day "0${_day}")
endif()
set(RARIRO_DOC_DATE "${CMAKE_MATCH_3}-${_month}-${_day}")
foreach(prog rariro rariro-cli rariro-server)
  add_custom_command(OUTPUT ${_gen}/${prog}.1
    COMMAND rariro-manpage $<TARGET_FILE:${prog}> ${prog} ${RARIRO_DOC_DATE} ${RARIRO_VERSION} ${_gen}/${prog}.1
    DEPENDS rariro-manpage ${prog} VERBATIM)
endforeach()

# Manual pages and the changelog go in compressed, without a time stamp in
# the gzip header (the same input gives the same package).
set(_gz)
foreach(pair "rariro.1=${_gen}/rariro.1" "rariro-cli.1=${_gen}/rariro-cli.1" "rariro-server.1=${_gen}/rariro-server.1"
             "changelog=${_changelog}")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 src)
  add_custom_command(OUTPUT ${_gen}/${name}.gz
    COMMAND sh -c "gzip -9nc < \"$1\" > \"$2\"" sh ${src} ${_gen}/${name}.gz
    DEPENDS ${src} VERBATIM)
  list(APPEND _gz ${_gen}/${name}.gz)
endforeach()
add_custom_target(rariro_install_docs ALL DEPENDS ${_gz})
foreach(prog rariro rariro-cli rariro-server)
  rariro_install_file(${_gen}/${prog}.1.gz share/man/man1 COMPONENT program FROM ${CMAKE_SOURCE_DIR}/tools/manPage.cpp)
endforeach()
# One copyright file and changelog for both packages: they are in
# rariro-data's folder, and /usr/share/doc/rariro links to it (rariro
# depends on rariro-data of its own version). The Debian build leaves them
# to dh_installdocs and dh_installchangelogs, which give each package its
# own copy; the copyright check knows them either way.
set(_copyright ${CMAKE_SOURCE_DIR}/debian/copyright)
if(RARIRO_INSTALL_DOCS)
  rariro_install_file(${_copyright} share/doc/rariro-data COMPONENT data)
  rariro_install_file(${_gen}/changelog.gz share/doc/rariro-data COMPONENT data FROM ${_changelog})
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc\")
    file(CREATE_LINK rariro-data \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/rariro\" SYMBOLIC)"
    COMPONENT program)
  rariro_shipped(share/doc/rariro ${_copyright})
else()
  # debhelper gives each package its own copy (a link between an arch:any
  # and an arch:all package's folders is not allowed).
  foreach(pkg rariro rariro-data)
    rariro_shipped(share/doc/${pkg}/copyright ${_copyright})
    rariro_shipped(share/doc/${pkg}/changelog.gz ${_changelog})
  endforeach()
  # dh_lintian installs each package's overrides.
  foreach(pkg rariro rariro-data)
    if(EXISTS ${CMAKE_SOURCE_DIR}/debian/${pkg}.lintian-overrides)
      rariro_shipped(share/lintian/overrides/${pkg} ${CMAKE_SOURCE_DIR}/debian/${pkg}.lintian-overrides)
    endif()
  endforeach()
endif()

get_property(_shipped GLOBAL PROPERTY RARIRO_SHIPPED_LINES)
file(WRITE ${_gen}/shipped-sources.tsv.new "${_shipped}")
configure_file(${_gen}/shipped-sources.tsv.new ${_gen}/shipped-sources.tsv COPYONLY)
