# SPDX-License-Identifier: GPL-3.0-or-later
# rariro_host_tool(NAME SOURCE [LIBRARY ...]): a small program the build runs
# to turn committed data into what the programs use, built into
# <build>/tools (never installed), with the project's headers in reach.
function(rariro_host_tool name source)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
