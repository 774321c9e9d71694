# Manual pages, section 1, one per program, each made from one source:
#   polygon-checker  checker/polygon-checker.1.in, written by hand: its one
#                    argument is always an answer file, so it has no --help
#   the others       help2man, from the program's --help and --version
#                    (cmake/help2man_page.cmake checks their form first)
# gzipped (gzip -9n, no name or time stamp) into man/ of the build, and
# installed in share/man/man1 (component manuals). Their dates are the
# release's, from CHANGELOG.md, so that a build makes the same bytes.
#
# A native build only: help2man runs the programs, which a cross build
# cannot.

option(CHECKER_MANUAL_PAGES "Make and install the manual pages (needs help2man and gzip)" OFF)

set(CHECKER_MANUAL_PAGE_FILES "")
if(CHECKER_MANUAL_PAGES)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "CHECKER_MANUAL_PAGES needs a native build: help2man runs the programs")
  endif()
  find_program(CHECKER_HELP2MAN help2man)
  find_program(CHECKER_GZIP gzip)
  if(NOT CHECKER_HELP2MAN OR NOT CHECKER_GZIP)
    message(FATAL_ERROR "CHECKER_MANUAL_PAGES needs help2man and gzip "
                        "(apt-get install -y help2man gzip)")
  endif()

  set(_man_dir ${PROJECT_BINARY_DIR}/man)
  file(MAKE_DIRECTORY ${_man_dir})
  set(ENV{SOURCE_DATE_EPOCH} ${CHECKER_RELEASE_EPOCH})
  string(TIMESTAMP CHECKER_RELEASE_MONTH "%B %Y" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})

  # SEE ALSO: the other programs' pages (names never hyphenated), the README
  # and the manual beside it.
  function(_checker_see_also out program)
    set(text "")
    foreach(other IN LISTS CHECKER_PROGRAMS)
      if(NOT other STREQUAL program)
        if(text)
          string(APPEND text ",\n")
        endif()
        string(REPLACE "-" "\\-" other "${other}")
        string(APPEND text ".BR \\%${other} (1)")
      endif()
    endforeach()
    checker_debian_doc_name(readme README.md)
    string(APPEND text "\n.PP\nThe README and the manual beside it tell the whole story: the "
                       "answer files' text rules, the verdicts, the judges' set-up, the "
                       "figures. The Debian package installs them as\n.RS\n.nf\n"
                       ".I /usr/share/doc/polygon\\-checker/${readme}\n"
                       ".I /usr/share/doc/polygon\\-checker/docs/\n.fi\n.RE\n"
                       "(a page per topic, the larger ones gzipped, as Debian keeps its "
                       "documentation: read them with\n.BR zless ),\n"
                       "and the .tar.gz holds them in\n.IR share/doc/polygon\\-checker .\n")
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  string(REPLACE "-" "\\-" CHECKER_HOMEPAGE_ROFF "${CHECKER_PACKAGE_HOMEPAGE}")

  set(_targets "")
  foreach(program IN LISTS CHECKER_PROGRAMS)
    set(page ${_man_dir}/${program}.1)
    _checker_see_also(see_also ${program})
    if(program STREQUAL "polygon-checker")
      set(CHECKER_SEE_ALSO "${see_also}")
      configure_file(${PROJECT_SOURCE_DIR}/checker/polygon-checker.1.in ${page} @ONLY)
      add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -DGZIP=${CHECKER_GZIP} -DINPUT=${page} -DOUTPUT=${page}.gz
                -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
        DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
        COMMENT "Manual page of ${program}"
        VERBATIM)
      list(APPEND _targets ${page}.gz)
      list(APPEND CHECKER_MANUAL_PAGE_FILES ${page}.gz)
      continue()
    endif()

    set(include ${_man_dir}/${program}.h2m)
    file(WRITE ${include} "[SEE ALSO]\n${see_also}\n[REPORTING BUGS]\n"
                          "On the project's home page, ${CHECKER_HOMEPAGE_ROFF}\n")
    set(output ${page}.gz)
    list(APPEND CHECKER_MANUAL_PAGE_FILES ${output})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND}
              -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
              "-DSUMMARY=${CHECKER_SUMMARY_${program}}" -DINCLUDE=${include}
              -DOUTPUT=${output} -DEPOCH=${CHECKER_RELEASE_EPOCH}
              -DHELP2MAN=${CHECKER_HELP2MAN} -DGZIP=${CHECKER_GZIP}
              -P ${PROJECT_SOURCE_DIR}/cmake/help2man_page.cmake
      DEPENDS ${program} ${include} ${PROJECT_SOURCE_DIR}/cmake/help2man_page.cmake
      COMMENT "Manual page of ${program} (help2man)"
      VERBATIM)
    list(APPEND _targets ${output})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${_targets})
  install(FILES ${CHECKER_MANUAL_PAGE_FILES}
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manuals)
endif()
