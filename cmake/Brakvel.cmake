# Helpers shared by every folder.
#
# brakvel_library(NAME [DEPS ...])
#   A static library of every *.cpp in the current folder, except tests
#   (*_test.cpp), benchmarks (*_bench.cpp), fuzz targets (*_fuzz.cpp) and
#   main.cpp. Includes are written from the repository root.
#
# brakvel_tests(LIB [DEPS ...])
#   One test program per *_test.cpp in the current folder, linked with LIB,
#   GoogleTest/GoogleMock and the extra DEPS; each is one CTest test named
#   LIB.<file stem>, run from the current source folder. Tests find checked-in
#   data through BRAKVEL_SOURCE_DIR.
#
# brakvel_man_page(TARGET)
#   The manual page TARGET.1, written by hand in man/TARGET.1.in, with
#   @PROJECT_VERSION@ and @BRAKVEL_RELEASE_DATE@ filled in (the date of the
#   release, never of the build), and installed compressed in man1
#   (TARGET.1.gz, as Debian wants it).

function(brakvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_bench|_fuzz|/main)\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

function(brakvel_tests lib)
  if(NOT BRAKVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe ${lib}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE BRAKVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${lib}.${stem} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${lib}.${stem} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

include(GNUInstallDirs)
function(brakvel_man_page target)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${target}.1.in ${page} @ONLY)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND gzip -9nkf ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${target}.1"
    VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
