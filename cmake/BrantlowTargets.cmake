# Warnings are errors in our own code; headers of Qt, GStreamer and GoogleTest come in
# through imported targets and are therefore system headers.
function(brantlow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
endfunction()

# A library of ours: sources relative to the calling folder, includes from the tree's root.
function(brantlow_library target)
  cmake_parse_arguments(arg "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  brantlow_warnings(${target})
endfunction()

# One GoogleTest program of tests/; every test case becomes a CTest test that runs
# offscreen in a fresh configuration folder (see tests/test_main.cpp). SCALE_FACTOR runs
# it at that device pixel ratio, which Qt takes only when a program starts. LABELS lets
# `ctest -L` pick a group.
function(brantlow_test target)
  cmake_parse_arguments(arg "" "SCALE_FACTOR" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE brantlow_test_main ${arg_LINKS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  brantlow_warnings(${target})
  set(scale "")
  if(arg_SCALE_FACTOR)
    set(scale ENVIRONMENT_MODIFICATION "QT_SCALE_FACTOR=set:${arg_SCALE_FACTOR}")
  endif()
  set(labels "")
  if(arg_LABELS)
    set(labels LABELS "${arg_LABELS}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${scale} ${labels} TIMEOUT 120)
endfunction()
