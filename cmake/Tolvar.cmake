# Every folder of sources/ builds one static library named after it from the
# sources it holds, so adding a file needs no build change. A sub-folder or
# file named in EXCLUDE is left out (a folder builds a library of its own, a
# file a program). A SHARED library is one copy for the whole process, for
# the program and the plug-ins it loads alike.
function(tolvar_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(left_out ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${left_out}(/|$)")
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/sources)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  # The device's plug-in libraries carry the program's static libraries, of
  # which they keep only the functions they reach: a batch of sources is one
  # object, and most of it is not theirs.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/sources)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM libraryheaders)
  target_compile_options(${name} PRIVATE -Winvalid-pch)
endfunction()

# The standard library's headers, which nearly every source reads, compiled
# once for every library. GCC takes a precompiled header only where each
# macro it was made with is defined the same way, so its owner defines none.
set(TOLVAR_STANDARD_HEADERS <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque>
    <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view> <tuple>
    <unordered_map> <utility> <vector>)
add_library(libraryheaders OBJECT ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
set_target_properties(libraryheaders PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
target_compile_options(libraryheaders PRIVATE -ffunction-sections -fdata-sections)
target_precompile_headers(libraryheaders PRIVATE ${TOLVAR_STANDARD_HEADERS})

# One test program per folder of tests/, registered with ctest as one test
# that runs the program whole, in shuffled order: a test that passes only in
# a process of its own (state left by an earlier test, or needed from one)
# fails, and a run costs one process start rather than one per case. The seed
# of the order is in the output, for --gtest_random_seed. The tests of a
# program marked SERVED run once more against the device service
# (TOLVAR_TEST_DEVICE=served, see tests/support/DeviceTest.h) as NAME.served.
# COST orders the start of a parallel run: a long program that starts late
# ends it alone. FOLDERS adds the tests of those sub-folders, and of theirs,
# to the program: tests that mirror a library's sub-folders stay one program.
function(tolvar_test name)
  cmake_parse_arguments(ARG "SERVED" "COST" "DEPS;FOLDERS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE folder_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${folder_srcs})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 1)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} testsupport GTest::gmock GTest::gtest_main)
  # A test file changes alone far less often than a test program is built
  # whole: its batches are twice the libraries'.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_precompile_headers(${name} REUSE_FROM testheaders)
  target_compile_options(${name} PRIVATE -Winvalid-pch)
  add_test(NAME ${name} COMMAND ${name} --gtest_shuffle --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT TOLVAR_TEST_DEVICE= TIMEOUT 1200 COST ${ARG_COST})
  if(ARG_SERVED)
    add_test(NAME ${name}.served COMMAND ${name} --gtest_shuffle --gtest_brief=1)
    set_tests_properties(${name}.served PROPERTIES
      ENVIRONMENT TOLVAR_TEST_DEVICE=served TIMEOUT 1200 COST ${ARG_COST} LABELS served)
  endif()
endfunction()
