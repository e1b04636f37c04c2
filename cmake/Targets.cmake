# The helpers that make the project's targets: a library, a test program, and the
# C++ standard and warnings every target is built with.

# vipla_target_defaults(target): C++20 and the project's warning set.
function(vipla_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VIPLA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vipla_library(name SOURCES...): one static library of a subsystem or platform part.
# Headers are included by their path from the source root ("game/MainForm.h"), so
# every library exports the root; scripts/check-layers.sh keeps each include
# to what its target links.
function(vipla_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  vipla_target_defaults(${name})
endfunction()

# vipla_test(name SOURCES... LIBS ... [LABELS ...]): one GoogleTest program registered with CTest.
function(vipla_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vipla_target_defaults(${name})
  # GoogleTest alone: a suite that mocks adds GTest::gmock to its LIBS.
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Each display test starts an X server of its own (tests/support), so they
  # run side by side like the rest.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
