# Shared compile settings for every Laneway target.
add_library(laneway_options INTERFACE)
target_compile_options(laneway_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  # GCC 12 reports false -Wrestrict positives inside std::string at -O2
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Optimised builds keep line tables only (file and line in backtraces and sanitizer reports):
# full debug info costs a fifth of the compile time. Build Debug to step through locals.
target_compile_options(laneway_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
target_compile_definitions(laneway_options INTERFACE GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL
  LANEWAY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(LANEWAY_WERROR)
  target_compile_options(laneway_options INTERFACE -Werror)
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
