# Shared compile settings for every Laneway target.
add_library(laneway_options INTERFACE)
target_compile_options(laneway_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  # GCC 12 reports false -Wrestrict positives inside std::string at -O2
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Optimised builds keep line tables only (file and line in backtraces and sanitizer reports):
# full debug info costs a fifth of the compile time. Build Debug to step through locals.
target_compile_options(laneway_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
# _REENTRANT comes with SDL's flags (glibc has no use for it); every target defines it so that
# all of them can share one precompiled header.
target_compile_definitions(laneway_options INTERFACE GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL
  LANEWAY_SOURCE_DIR="${CMAKE_SOURCE_DIR}" _REENTRANT)
if(LANEWAY_WERROR)
  target_compile_options(laneway_options INTERFACE -Werror)
endif()
# LLVM's linker links a test program in a third of GNU ld's time (scripts/install-deps installs it).
find_program(LANEWAY_LLD ld.lld)
if(LANEWAY_LLD)
  target_link_options(laneway_options INTERFACE -fuse-ld=lld)
endif()
if(LANEWAY_SANITIZE)
  # -O1: the sanitizers need no more, and with line tables the sanitized build compiles in half
  # the time of -O2 -g (it was the longest part of a CI run).
  target_compile_options(laneway_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  target_link_options(laneway_options INTERFACE -fsanitize=address,undefined)
endif()

# laneway_module(NAME DIR [DEPS ...]): a static library of every .cpp in DIR.
function(laneway_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC laneway_options ${M_DEPS})
  else()
    # A module with no sources yet still carries its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE laneway_options ${M_DEPS})
  endif()
endfunction()

# laneway_test(NAME DIR [DEPS ...]): one test executable of every .cpp in DIR.
function(laneway_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null;LANG=C;LANEWAY_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()

# Precompiled headers: the standard library and GLM headers most files include, parsed once per
# build instead of once per file. One header host serves the libraries, tools and benchmarks, one
# the tests (with GoogleTest), and in a fuzz build one the libraries the fuzzers cover. Every
# target reuses its host's header, so it is compiled two or three times in all. A host carries
# the same compile settings as the targets that reuse it (a mismatch fails the build through
# -Winvalid-pch).
# On by default for builds from scratch (CI); off under ccache, which cannot cache a compile that
# reads a precompiled header.
if("${CMAKE_CXX_COMPILER_LAUNCHER}" MATCHES "ccache")
  set(pch_default OFF)
else()
  set(pch_default ON)
endif()
option(LANEWAY_PCH "Precompile the common standard-library and third-party headers" ${pch_default})
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(LANEWAY_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <filesystem>
    <fstream> <functional> <limits> <map> <memory> <optional> <set> <sstream> <string> <string_view>
    <unordered_map> <utility> <variant> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
  set(LANEWAY_PCH_TEST_HEADERS ${LANEWAY_PCH_HEADERS} <gtest/gtest.h>)
else()
  # With GCC 12, std::string read from a precompiled header gives false -Warray-bounds and
  # -Wstringop-overflow reports inside char_traits.h for plain string concatenations, which the
  # same file compiled without the header does not get; so GCC's header leaves out <string> and
  # every header that brings it in (GoogleTest too).
  set(LANEWAY_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <functional>
    <limits> <map> <optional> <set> <unordered_map> <utility> <variant> <vector> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp>)
  set(LANEWAY_PCH_TEST_HEADERS ${LANEWAY_PCH_HEADERS})
endif()

# laneway_pch_targets(DIR): every target under DIR that builds our code reuses a header host.
function(laneway_pch_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^lw_pch")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT libs)
      continue()  # a program of its own without the shared settings (the icon drawer)
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if("-fsanitize=fuzzer-no-link" IN_LIST options)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM lw_pch_fuzz)
    elseif("GTest::gtest" IN_LIST libs)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM lw_pch_test)
    else()
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM lw_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    laneway_pch_targets(${sub})
  endforeach()
endfunction()

# laneway_precompile_headers(): called once every target exists.
function(laneway_precompile_headers)
  if(NOT LANEWAY_PCH)
    return()
  endif()
  set(host_source ${CMAKE_SOURCE_DIR}/cmake/pch_host.cpp)
  add_library(lw_pch STATIC ${host_source})
  target_link_libraries(lw_pch PRIVATE lw_core)
  target_precompile_headers(lw_pch PRIVATE ${LANEWAY_PCH_HEADERS})
  if(LANEWAY_TESTS)
    find_package(GTest REQUIRED)  # its targets are local to the folder that found them
    add_library(lw_pch_test STATIC ${host_source})
    target_link_libraries(lw_pch_test PRIVATE lw_core GTest::gtest)
    target_precompile_headers(lw_pch_test PRIVATE ${LANEWAY_PCH_TEST_HEADERS})
  endif()
  if(LANEWAY_FUZZ)
    # clang refuses a precompiled header built without the fuzzers' coverage in a file with it
    add_library(lw_pch_fuzz STATIC ${host_source})
    target_link_libraries(lw_pch_fuzz PRIVATE lw_core)
    target_compile_options(lw_pch_fuzz PRIVATE -fsanitize=fuzzer-no-link)
    target_precompile_headers(lw_pch_fuzz PRIVATE ${LANEWAY_PCH_HEADERS})
  endif()
  laneway_pch_targets(${CMAKE_SOURCE_DIR})
endfunction()
