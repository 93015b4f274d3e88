# Included by the main build: makes the fuzz targets with clang in <build>/fuzz (a build of its own,
# so the console keeps its compiler) and registers a short run of each as a test.
option(QV_FUZZ "Build the fuzz targets with clang and run each briefly among the tests" ON)
if(NOT QV_FUZZ)
  return()
endif()
find_program(QV_CLANGXX NAMES clang++ clang++-14)
if(NOT QV_CLANGXX)
  message(WARNING "clang++ not found: the fuzz targets are left out (scripts/setup.sh installs clang)")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(qv_fuzz
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QV_CLANGXX}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    # Its compiler output goes to a log of its own (shown when it fails), not into the main build's.
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

# Each test runs the target's seeds and then mutations of them, up to a fixed count of inputs. New
# inputs go to <build>/fuzz/corpus/<name> (never into the tree); a failing input is kept in
# <build>/fuzz/artifacts/ and the test fails with the sanitizer's report.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
foreach(name IN LISTS QV_FUZZ_TARGETS)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz/artifacts)
  add_test(NAME fuzz_${name}
           COMMAND ${CMAKE_BINARY_DIR}/fuzz/fuzz_${name} -runs=${QV_FUZZ_SHORT_RUNS} -seed=1 -max_len=4096
                   -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/artifacts/${name}-
                   ${CMAKE_BINARY_DIR}/fuzz/corpus/${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endforeach()
