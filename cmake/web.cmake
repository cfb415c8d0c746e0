# The browser edition, built by emscripten (scripts/web.sh). The libraries
# of the Linux editions that a page has no use for (curses, SDL, threads,
# libutil) become empty targets; the header-only ones come from the
# system's include folder, one folder each, so that no other system header
# takes the place of emscripten's own.
set(host_include ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir CLI toml++)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/setup.sh installs it")
  endif()
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_include})
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
set_target_properties(tomlplusplus::tomlplusplus PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_include})
add_library(marlo_curses INTERFACE)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(util INTERFACE)

# C++ exceptions are caught as on Linux (a damaged file, a bad option).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(MARLO_TESTS OFF)
include(cmake/marlo.cmake)
add_subdirectory(src)

# The decimal conversions' worked-out cases, run by node in the web build's
# own C++ library (tests/web/decimal.test.js).
add_executable(decimal_check ${PROJECT_SOURCE_DIR}/tests/web/decimal_check.cpp)
target_include_directories(decimal_check PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(decimal_check PRIVATE marlo_radio)
target_link_options(decimal_check PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
set_target_properties(decimal_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/checks)
