# SPDX-License-Identifier: GPL-3.0-or-later
# The PDF rasteriser (src/helper/pdfium.cpp, over Poppler) and the program
# that uses it, rariro-render: `rariro-cli render` starts it in its own place,
# so Poppler and its libraries are loaded by that command only. Tests,
# benchmarks and fuzzers link the rasteriser directly.
#
# Installed as lib/rariro/rariro-render under the prefix, where rariro-cli
# (bin/) looks for it; in the build tree it sits beside rariro-cli.
add_library(rariro_pdf STATIC ${CMAKE_SOURCE_DIR}/src/helper/pdfium.cpp)
target_compile_options(rariro_pdf PRIVATE ${RARIRO_WARNINGS})
target_link_libraries(rariro_pdf PUBLIC rariro_core Qt5::Gui PkgConfig::POPPLERQT5 PkgConfig::QPDF)

add_executable(rariro-render ${CMAKE_SOURCE_DIR}/src/render/main.cpp ${CMAKE_SOURCE_DIR}/src/cli/signals.cpp)
target_compile_options(rariro-render PRIVATE ${RARIRO_WARNINGS})
target_link_libraries(rariro-render PRIVATE rariro_pdf)
# Building the command-line tool builds the program its `render` starts.
add_dependencies(rariro-cli rariro-render)
install(TARGETS rariro-render RUNTIME DESTINATION lib/rariro COMPONENT program)
