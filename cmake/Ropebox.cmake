# ropebox_library(NAME folder DEPS ...): one library per source folder. Every .cpp of the
# folder is compiled; headers are included as "folder/File.h" from the parent of the folder.
function(ropebox_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_src})
  get_filename_component(_parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${_parent})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Environment of tests that run a program with a real window: a silent sound device, and no leak
# report at exit, since the GL driver keeps allocations for the life of the process.
set(ROPEBOX_WINDOW_TEST_ENV "ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0")

# ropebox_test(NAME DEPS ...): one GoogleTest program per test folder, every .cpp in it.
function(ropebox_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    message(FATAL_ERROR "${name}: no test sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ROPEBOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ROPEBOX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
