# Shared build rules of the project's modules.

set(ZEB_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
# The real sample drawings the tests read in place are kept in the repository.
set(ZEB_FIXTURES ${ZEB_ROOT}/tests/data CACHE PATH "Sample files the tests read in place")

# Warnings and hidden visibility for every target of the project.
function(zeb_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${ZEB_WERROR}>:-Werror>)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# zeb_shared_library(name SOURCES ... [EXPORTS file] [VERSION_SCRIPT file] [LIBS ...] [INCLUDES ...])
#
# EXPORTS names one or more lists of C exports, one "ordinal name" per line ("#" starts a comment, an ordinal
# of "-" means none is fixed). The linker version script is made from it, so the list is the one
# source of truth for what the library exports, and a test checks the built library against it.
# VERSION_SCRIPT gives a hand-written script instead (C++ class exports).
function(zeb_shared_library name)
  cmake_parse_arguments(A "" "VERSION_SCRIPT;OUTPUT_NAME" "EXPORTS;SOURCES;LIBS;INCLUDES;PUBLIC_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  zeb_target_defaults(${name})
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_INCLUDES)
    target_include_directories(${name} PUBLIC "$<BUILD_INTERFACE:${A_INCLUDES}>")
  endif()
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  if(A_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS})
  endif()
  # clang puts its sanitizer runtimes into the executable only, so a fuzzing build's libraries leave
  # those symbols to the program that loads them.
  if(NOT ZEB_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(A_EXPORTS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    add_custom_command(OUTPUT ${script}
      COMMAND ${CMAKE_COMMAND} "-DIN=${A_EXPORTS}" -DOUT=${script} -P ${ZEB_ROOT}/cmake/make-version-script.cmake
      DEPENDS ${A_EXPORTS} ${ZEB_ROOT}/cmake/make-version-script.cmake
      COMMENT "Version script for ${name}"
      VERBATIM)
    add_custom_target(${name}_map DEPENDS ${script})
    add_dependencies(${name} ${name}_map)
    target_link_options(${name} PRIVATE -Wl,--version-script=${script})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
    add_test(NAME ${name}.ExportsMatchList
      COMMAND ${ZEB_ROOT}/cmake/check-exports.sh $<TARGET_FILE:${name}> ${A_EXPORTS})
  elseif(A_VERSION_SCRIPT)
    target_link_options(${name} PRIVATE -Wl,--version-script=${A_VERSION_SCRIPT})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${A_VERSION_SCRIPT})
  endif()
endfunction()

# zeb_tests(name SOURCES ... LIBS ...): one GoogleTest program; every test is its own process.
function(zeb_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -Wall -Wextra $<$<BOOL:${ZEB_WERROR}>:-Werror>)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_INCLUDES)
    target_include_directories(${name} PRIVATE ${A_INCLUDES})
  endif()
  target_compile_definitions(${name} PRIVATE
    ZEB_FIXTURES="${ZEB_FIXTURES}"
    ZEB_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Tables of cases name each case; the value itself stays out of the test's name.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "ZEB_FIXTURES=${ZEB_FIXTURES}")
endfunction()

# zeb_test_support(name [SOURCES ...] [LIBS ...]): the helpers a module's tests share with the tests of
# other modules, in the module's testsupport/ folder, as a small library that those tests link. Without
# sources (only headers) it is an interface library.
function(zeb_test_support name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    zeb_target_defaults(${name})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testsupport)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/testsupport)
    target_link_libraries(${name} INTERFACE ${A_LIBS})
  endif()
endfunction()

# A library the host loads (an add-in or a control): no "lib" prefix, only the entries its exports.txt
# lists, and tests that run it in the simulated host, told its path as the macro of its name in capitals.
function(zeb_host_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;TESTS;TEST_LIBS;TEST_INCLUDES;TEST_DEPENDS;TEST_DEFINES" ${ARGN})
  zeb_shared_library(${name}
    SOURCES ${A_SOURCES}
    EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/exports.txt
    LIBS ${A_LIBS} addin_framework)
  set_target_properties(${name} PROPERTIES PREFIX "")
  file(GLOB tests CONFIGURE_DEPENDS ${A_TESTS})
  if(tests)
    zeb_tests(${name}_tests SOURCES ${tests} LIBS ${A_TEST_LIBS} host_testsupport ole_testsupport
      INCLUDES ${A_TEST_INCLUDES})
    add_dependencies(${name}_tests ${name} ${A_TEST_DEPENDS})
    string(TOUPPER ${name} path_macro)
    target_compile_definitions(${name}_tests PRIVATE ${path_macro}="$<TARGET_FILE:${name}>" ${A_TEST_DEFINES})
  endif()
endfunction()
