# SPDX-License-Identifier: GPL-3.0-or-later
# rariro-server: the sheets over HTTP (src/server/), with its page
# (resources/web/) compiled in. HTTP comes from cpp-httplib; the request's
# keys are read by the same code as a job line of `rariro-cli batch`
# (rariro_sheetjobs).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

set(RARIRO_WEB_FILES index.html app.js app.css favicon.png openapi.json)
set(_webqrc "<RCC>\n  <qresource prefix=\"/web\">\n")
set(RARIRO_WEB_SOURCES)
foreach(f IN LISTS RARIRO_WEB_FILES)
  string(APPEND _webqrc "    <file alias=\"${f}\">${CMAKE_SOURCE_DIR}/resources/web/${f}</file>\n")
  list(APPEND RARIRO_WEB_SOURCES ${CMAKE_SOURCE_DIR}/resources/web/${f})
endforeach()
string(APPEND _webqrc "  </qresource>\n</RCC>\n")
file(WRITE ${CMAKE_BINARY_DIR}/web.qrc.new "${_webqrc}")
configure_file(${CMAKE_BINARY_DIR}/web.qrc.new ${CMAKE_BINARY_DIR}/web.qrc COPYONLY)
qt5_add_resources(RARIRO_WEB_RCC ${CMAKE_BINARY_DIR}/web.qrc OPTIONS --format-version 1)

file(GLOB RARIRO_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/server/*.cpp)
list(FILTER RARIRO_SERVER_SOURCES EXCLUDE REGEX "/src/server/main\\.cpp$")
# A library, so that the tests run the server in their own process.
add_library(rariro_server STATIC ${RARIRO_SERVER_SOURCES} ${RARIRO_WEB_RCC})
target_compile_options(rariro_server PRIVATE ${RARIRO_WARNINGS})
target_link_libraries(rariro_server PUBLIC rariro_sheetjobs PkgConfig::HTTPLIB)
add_executable(rariro-server ${CMAKE_SOURCE_DIR}/src/server/main.cpp ${CMAKE_SOURCE_DIR}/src/cli/signals.cpp)
target_compile_options(rariro-server PRIVATE ${RARIRO_WARNINGS})
target_link_libraries(rariro-server PRIVATE rariro_server)
