# SPDX-License-Identifier: GPL-3.0-or-later
# The pinyin lexicon compiled into the core: the committed data/pinyin/lexicon.txt.gz
# becomes a C++ source at build time (a small host tool; zlib; no network).
find_package(ZLIB REQUIRED)
rariro_host_tool(rariro-pinyin-lexicon ${CMAKE_SOURCE_DIR}/tools/buildPinyinLexicon.cpp ZLIB::ZLIB)

set(RARIRO_LEXICON_GZ ${CMAKE_SOURCE_DIR}/data/pinyin/lexicon.txt.gz)
set(RARIRO_LEXICON_CPP ${CMAKE_BINARY_DIR}/generated/pinyinLexiconData.cpp)
add_custom_command(
  OUTPUT ${RARIRO_LEXICON_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND rariro-pinyin-lexicon ${RARIRO_LEXICON_GZ} ${RARIRO_LEXICON_CPP}
  DEPENDS rariro-pinyin-lexicon ${RARIRO_LEXICON_GZ} ${CMAKE_SOURCE_DIR}/src/helper/pinyin/lexiconLayout.h
  COMMENT "Compiling the pinyin lexicon"
  VERBATIM)
target_sources(rariro_core PRIVATE ${RARIRO_LEXICON_CPP})
