# SPDX-License-Identifier: GPL-3.0-or-later
# libFuzzer programs, one per target of fuzz/targets.cpp, built into
# <build>/bin as fuzz-<name> beside the program data folder. The core is
# compiled with coverage for the fuzzer and with AddressSanitizer and
# UndefinedBehaviorSanitizer (any undefined behaviour ends the run); so is
# everything that links it. Needs clang: see fuzz/README.md.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "RARIRO_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
endif()

set(RARIRO_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_compile_options(rariro_core PRIVATE -fsanitize=fuzzer-no-link ${RARIRO_FUZZ_SANITIZE})
target_link_options(rariro_core INTERFACE ${RARIRO_FUZZ_SANITIZE})
target_compile_options(rariro_pdf PRIVATE -fsanitize=fuzzer-no-link ${RARIRO_FUZZ_SANITIZE})

set(RARIRO_FUZZ_TARGETS terms parserPinyin pinyin strokes utf8 settings rasteriser sheet request fontTables
    wordList batchJobs)
# The job-file reader of the command-line tool, for the batchJobs target.
set(RARIRO_FUZZ_CLI_SOURCES ${CMAKE_SOURCE_DIR}/src/cli/batchJobs.cpp ${CMAKE_SOURCE_DIR}/src/cli/sheetArgs.cpp
    ${CMAKE_SOURCE_DIR}/src/cli/jobKeys.cpp)
add_custom_target(rariro_fuzz)
foreach(name IN LISTS RARIRO_FUZZ_TARGETS)
  add_executable(fuzz-${name} ${CMAKE_SOURCE_DIR}/fuzz/fuzzer.cpp ${CMAKE_SOURCE_DIR}/fuzz/targets.cpp
                 ${RARIRO_FUZZ_CLI_SOURCES})
  target_compile_definitions(fuzz-${name} PRIVATE RARIRO_FUZZ_TARGET="${name}")
  target_compile_options(fuzz-${name} PRIVATE ${RARIRO_WARNINGS} -fsanitize=fuzzer ${RARIRO_FUZZ_SANITIZE})
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz-${name} PRIVATE rariro_pdf)
  add_dependencies(rariro_fuzz fuzz-${name})
endforeach()
