# Warnings for the project's own targets (not for third-party code).
function(clv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-multichar)
  if(CLV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One static library per program folder: every .cpp directly in the folder (main.cpp excepted),
# the folder on its public include path, and the libraries below it that it may use (the model
# folders know nothing of views: they link storage and support, not the interface kit).
function(clv_program_folder target folder)
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC ${ARGN})
  clv_warnings(${target})
endfunction()

# A GoogleTest program from every *_test.cpp in one folder of tests/, registered with CTest
# test by test, labelled by its folder ("platform/app" gives the labels platform and app).
function(clv_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  string(REPLACE "/" ";" labels "${rel}")
  add_executable(${name} ${sources})
  # main() comes from clv_testsupport: it gives the process a private home in the build tree.
  target_link_libraries(${name} PRIVATE clv_testsupport calvoria_core platform platform_testing GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${dir})
  # The tests of a kit (tests/platform/<kit>) may look at its internal headers.
  if(rel MATCHES "^platform/([a-z]+)")
    set(kit ${CMAKE_MATCH_1})
    if(TARGET platform_${kit}_internals)
      target_link_libraries(${name} PRIVATE platform_${kit}_internals)
    endif()
  endif()
  clv_warnings(${name})
  # Table cases are named by their own name generators, never by a dump of their bytes.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)
  # The properties go on from a file of our own, read after the list of discovered tests:
  # through gtest_discover_tests, list values (labels, environment) are split into name/value
  # pairs, and only the first label and the first variable would be set.
  set(environment "PLATFORM_DISPLAY=headless;CLV_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};CLV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES TIMEOUT 120\n"
    "    LABELS [==[${labels}]==] ENVIRONMENT [==[${environment}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# clv_module(TARGET FILE MAP SOURCES...): one of the program's modules (support/LoadableModule.h),
# FILE.so at the build tree's top, exporting what the version script MAP names and nothing else
# (the C++ library's template instances stay its own). Anything it calls but does not carry
# fails its link, except under the fuzzer's static sanitizer runtime, which only the programs
# hold.
function(clv_module target file map)
  add_library(${target} MODULE ${ARGN})
  if(NOT CLV_FUZZ)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file} LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  clv_warnings(${target})
endfunction()
