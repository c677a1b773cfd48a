# Debian has no GoogleTest for mingw-w64: the Windows build compiles the
# source that libgtest-dev ships, which names its targets as find_package(GTest)
# does (GTest::gtest, GTest::gtest_main).
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(GoogleTest)
# Each listing of a program's cases starts wine, which on a loaded machine
# takes longer than the 5 s CMake allows by default.
function(gtest_discover_tests)
    _gtest_discover_tests(${ARGV} DISCOVERY_TIMEOUT 120)
endfunction()
