# SPDX-License-Identifier: GPL-3.0-or-later
# The stroke-outline database <build>/Resources/res10.dat, made at build time
# from the committed dump data/strokes/strokes.txt.gz by a small host tool
# (needs libsqlite3-dev and zlib1g-dev; no network). Target: rariro_strokes_db.
# The Arphic licence of the outlines and the note of how they were changed
# (the licence's section 2a) are shipped beside the database.
find_package(ZLIB REQUIRED)

rariro_host_tool(rariro-strokes-db ${CMAKE_SOURCE_DIR}/tools/build_strokes_db.cpp PkgConfig::SQLITE3 ZLIB::ZLIB)
# The checksum stamp, shared with the program that checks it.
target_sources(rariro-strokes-db PRIVATE ${CMAKE_SOURCE_DIR}/src/helper/strokeDbStamp.cpp)

set(RARIRO_STROKES_DUMP ${CMAKE_SOURCE_DIR}/data/strokes/strokes.txt.gz)
set(RARIRO_STROKES_DB ${RARIRO_DATA_DIR}/res10.dat)
add_custom_command(
  OUTPUT ${RARIRO_STROKES_DB} ${RARIRO_DATA_DIR}/ARPHICPL.TXT ${RARIRO_DATA_DIR}/res10-CHANGES.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RARIRO_DATA_DIR}
  COMMAND rariro-strokes-db ${RARIRO_STROKES_DUMP} ${RARIRO_STROKES_DB}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/strokes/ARPHICPL.TXT ${RARIRO_DATA_DIR}/ARPHICPL.TXT
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/strokes/CHANGES.txt ${RARIRO_DATA_DIR}/res10-CHANGES.txt
  DEPENDS rariro-strokes-db ${RARIRO_STROKES_DUMP} ${CMAKE_SOURCE_DIR}/data/strokes/ARPHICPL.TXT
          ${CMAKE_SOURCE_DIR}/data/strokes/CHANGES.txt
  COMMENT "Building the stroke database res10.dat"
  VERBATIM)
add_custom_target(rariro_strokes_db ALL DEPENDS ${RARIRO_STROKES_DB})
# Everything that links the core may open the database at run time.
add_dependencies(rariro_core rariro_strokes_db)
