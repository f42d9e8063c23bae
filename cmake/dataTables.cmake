# SPDX-License-Identifier: GPL-3.0-or-later
# The character tables compiled into the core: the committed data
# (data/pinyin/chars.tsv.gz, data/hanzi/table.tsv, data/hanzi/stroke_names.tsv.gz,
# written by the generators in tools/) becomes C++ sources in the build tree
# (a small host tool; zlib; no network). Nothing generated is kept under src/.
find_package(ZLIB REQUIRED)
rariro_host_tool(rariro-data-tables ${CMAKE_SOURCE_DIR}/tools/buildDataTables.cpp ZLIB::ZLIB)

set(RARIRO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(RARIRO_HANZI_TSV ${CMAKE_SOURCE_DIR}/data/hanzi/table.tsv)

# rariro_data_table(OUTPUT NAME.cpp KIND kind INPUTS file... HEADERS header...):
# NAME.cpp in the build tree from the inputs; rebuilt when the data, the tool
# or a header the tool numbers names by changes.
function(rariro_data_table)
  cmake_parse_arguments(T "" "OUTPUT;KIND" "INPUTS;HEADERS" ${ARGN})
  set(out ${RARIRO_GENERATED_DIR}/${T_OUTPUT})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RARIRO_GENERATED_DIR}
    COMMAND rariro-data-tables ${T_KIND} ${T_INPUTS} ${out}
    DEPENDS rariro-data-tables ${T_INPUTS} ${T_HEADERS}
    COMMENT "Compiling the ${T_KIND} table"
    VERBATIM)
  target_sources(rariro_core PRIVATE ${out})
endfunction()

rariro_data_table(OUTPUT pinyinDictData.cpp KIND pinyin
                  INPUTS ${CMAKE_SOURCE_DIR}/data/pinyin/chars.tsv.gz)
rariro_data_table(OUTPUT hanziTableData.cpp KIND hanzi
                  INPUTS ${RARIRO_HANZI_TSV}
                  HEADERS ${CMAKE_SOURCE_DIR}/src/helper/hanzi_table.h)
rariro_data_table(OUTPUT strokeNamesData.cpp KIND strokenames
                  INPUTS ${CMAKE_SOURCE_DIR}/data/hanzi/stroke_names.tsv.gz ${RARIRO_HANZI_TSV}
                  HEADERS ${CMAKE_SOURCE_DIR}/src/helper/stroke_names_table.h)
