# The checker under the three checker protocols that judges speak, with the
# task size from the test's input file: polygon-judge-testlib (testlib),
# polygon-judge-kattis (Kattis/DOMjudge output validator), polygon-judge-cms
# (CMS comparator). Included from the top CMakeLists.txt after checker_lib.
#
# testlib and CMS pass a checker no arguments that could choose the mode, so
# each has a second program in pass-fail mode, the same source built with
# CHECKER_JUDGE_PASS_FAIL: polygon-judge-testlib-pass-fail and
# polygon-judge-cms-pass-fail. The Kattis validator takes its mode from the
# validator flags.

include(GNUInstallDirs)

add_library(judge_input STATIC judges/judge_input.cc)
target_link_libraries(judge_input PUBLIC checker_lib PRIVATE checker_warnings)

add_executable(polygon-judge-testlib judges/testlib_main.cc)
target_link_libraries(polygon-judge-testlib PRIVATE judge_input checker_warnings)
add_executable(polygon-judge-testlib-pass-fail judges/testlib_main.cc)
target_compile_definitions(polygon-judge-testlib-pass-fail PRIVATE CHECKER_JUDGE_PASS_FAIL)
target_link_libraries(polygon-judge-testlib-pass-fail PRIVATE judge_input checker_warnings)
add_executable(polygon-judge-kattis judges/kattis_main.cc)
target_link_libraries(polygon-judge-kattis PRIVATE judge_input checker_warnings)
add_executable(polygon-judge-cms judges/cms_main.cc)
target_link_libraries(polygon-judge-cms PRIVATE judge_input checker_warnings)
add_executable(polygon-judge-cms-pass-fail judges/cms_main.cc)
target_compile_definitions(polygon-judge-cms-pass-fail PRIVATE CHECKER_JUDGE_PASS_FAIL)
target_link_libraries(polygon-judge-cms-pass-fail PRIVATE judge_input checker_warnings)

# The testlib checker as one self-contained C++ source file, in both modes,
# for the judges that compile a checker from one file (Codeforces and
# Polygon, DMOJ): generated from checker_lib's sources as they stand at
# generation time (with the portable platform in place of the platform's
# file), judges/judge_input.cc and judges/testlib_main.cc.
set(CHECKER_SINGLE_FILE_DIR ${PROJECT_BINARY_DIR}/single-file)
file(GENERATE OUTPUT ${CHECKER_SINGLE_FILE_DIR}/checker_lib_sources.txt
     CONTENT "$<JOIN:$<TARGET_PROPERTY:checker_lib,SOURCES>,\n>\n")
set(CHECKER_SINGLE_FILES "")
foreach(_variant IN ITEMS scoring pass-fail)
  if(_variant STREQUAL "scoring")
    set(_name polygon-judge-testlib)
    set(_pass_fail OFF)
  else()
    set(_name polygon-judge-testlib-pass-fail)
    set(_pass_fail ON)
  endif()
  set(_output ${CHECKER_SINGLE_FILE_DIR}/${_name}.cpp)
  add_custom_command(
    OUTPUT ${_output}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DGENERATED_DIR=${PROJECT_BINARY_DIR}/generated
            -DSOURCES_FILE=${CHECKER_SINGLE_FILE_DIR}/checker_lib_sources.txt
            -DOUTPUT=${_output} -DPASS_FAIL=${_pass_fail}
            -DDEPFILE=${_output}.d
            -P ${PROJECT_SOURCE_DIR}/judges/single_file.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/judges/single_file.cmake
            ${CHECKER_SINGLE_FILE_DIR}/checker_lib_sources.txt
            ${PROJECT_BINARY_DIR}/generated/checker/version.h
    DEPFILE ${_output}.d
    COMMENT "Writing the single-file testlib checker ${_name}.cpp"
    VERBATIM)
  list(APPEND CHECKER_SINGLE_FILES ${_output})
endforeach()
add_custom_target(polygon-judge-testlib-sources ALL DEPENDS ${CHECKER_SINGLE_FILES})
install(FILES ${CHECKER_SINGLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/polygon-checker
        COMPONENT programs)

# For the tests: the single files compiled alone, with one compiler command
# as a judge runs it (and the project's warnings, which must stay silent),
# as they are and with -DEJUDGE, as ejudge compiles testlib checkers.
if(CHECKER_BUILD_TESTS)
  set(CHECKER_SINGLE_FILE_PROGRAMS "")
  foreach(_output IN LISTS CHECKER_SINGLE_FILES)
    string(REGEX REPLACE "\\.cpp$" "" _program ${_output})
    foreach(_flavour IN ITEMS plain ejudge)
      if(_flavour STREQUAL "plain")
        set(_binary ${_program})
        set(_defines "")
        set(_comment "")
      else()
        set(_binary ${_program}-ejudge)
        set(_defines -DEJUDGE)
        set(_comment ", with -DEJUDGE")
      endif()
      add_custom_command(
        OUTPUT ${_binary}
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 ${_defines} -Wall -Wextra -Wpedantic -Wshadow
                -Wconversion -Wsign-conversion -Werror -o ${_binary} ${_output}
        DEPENDS ${_output}
        COMMENT "Compiling the single file ${_output} alone${_comment}"
        VERBATIM)
      list(APPEND CHECKER_SINGLE_FILE_PROGRAMS ${_binary})
    endforeach()
  endforeach()
  add_custom_target(polygon-judge-testlib-single-files ALL DEPENDS ${CHECKER_SINGLE_FILE_PROGRAMS})
  # The sources are written by their own target only, never by two at once.
  add_dependencies(polygon-judge-testlib-single-files polygon-judge-testlib-sources)
endif()
