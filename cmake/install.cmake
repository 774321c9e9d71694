# What `cmake --install` and the packages hold:
#   bin/                             the eight programs
#   share/polygon-checker/           the single-file testlib checkers
#   share/man/man1/                  their manual pages (CHECKER_MANUAL_PAGES)
#   share/doc/polygon-checker/       README.md, LICENSE, CHANGELOG.md
#   share/doc/polygon-checker/docs/  the manual (docs/*.md), which README.md links to
#   share/doc/polygon-checker/third-party/
#                                    in a statically linked build, the notices
#                                    and licences of the libraries linked in
#                                    (cmake/third_party_notices.cmake)
# The .deb takes the documentation in Debian's form instead: its copyright
# file in the machine-readable format and its changelog.gz, both made from
# LICENSE and CHANGELOG.md, and the README and the manual gzipped where
# Debian's dh_compress would (cmake/debian_docs.cmake).
#
# Install components, so that each package can take its part:
#   programs       the programs and the single-file testlib checkers
#   docs           README.md and the manual
#   manuals        the manual pages
#   upstream_docs  LICENSE, CHANGELOG.md, the third-party notices
#   debian_docs    copyright, changelog.gz, the README and the manual in
#                  Debian's form, lintian's overrides; left out of a plain
#                  install

# The installation directories (CMAKE_INSTALL_DOCDIR among them) are set in
# the top-level CMakeLists.txt, before anything includes GNUInstallDirs.

set(CHECKER_PACKAGE_NAME polygon-checker)

# Who answers for the packages, and where the project lives: the .deb's
# Maintainer and Homepage fields, the Debian changelog and copyright, and the
# manual pages' REPORTING BUGS. Set both for a release
# (-DCHECKER_PACKAGE_MAINTAINER="Name <address>"); the defaults name no one.
set(CHECKER_PACKAGE_MAINTAINER "polygon-checker developers <polygon-checker@example.org>"
    CACHE STRING "The packages' maintainer: a name, then an e-mail address in <>")
set(CHECKER_PACKAGE_HOMEPAGE "https://polygon-checker.example.org/"
    CACHE STRING "The project's home page (an https:// address)")
if(NOT CHECKER_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "CHECKER_PACKAGE_MAINTAINER is \"Name <address>\", "
                      "not \"${CHECKER_PACKAGE_MAINTAINER}\"")
endif()
if(NOT CHECKER_PACKAGE_HOMEPAGE MATCHES "^https?://[^ ]+$")
  message(FATAL_ERROR "CHECKER_PACKAGE_HOMEPAGE is an http(s) address, "
                      "not \"${CHECKER_PACKAGE_HOMEPAGE}\"")
endif()
set(CHECKER_PROGRAMS
  polygon-checker polygon-classes polygon-explain
  polygon-judge-testlib polygon-judge-testlib-pass-fail polygon-judge-kattis
  polygon-judge-cms polygon-judge-cms-pass-fail)
# What each program does, in a few words: the NAME line of its manual page
# and its line in the package's description.
set(CHECKER_SUMMARY_polygon-checker "check an answer file of convex polygon triangulations")
set(CHECKER_SUMMARY_polygon-classes
  "count triangulation classes and write the best answer file")
set(CHECKER_SUMMARY_polygon-explain "show every problem of an answer file, as text and HTML")
set(CHECKER_SUMMARY_polygon-judge-testlib "the checker as a testlib checker")
set(CHECKER_SUMMARY_polygon-judge-testlib-pass-fail "the checker as a pass-fail testlib checker")
set(CHECKER_SUMMARY_polygon-judge-kattis
  "the checker as a Kattis or DOMjudge output validator")
set(CHECKER_SUMMARY_polygon-judge-cms "the checker as a CMS comparator")
set(CHECKER_SUMMARY_polygon-judge-cms-pass-fail "the checker as a pass-fail CMS comparator")

install(TARGETS ${CHECKER_PROGRAMS}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
# A stripped install (the packages') also drops the compiler's .comment
# section, as Debian's dh_strip does: it names the compiler and nothing a
# run needs (lintian: binary-has-unneeded-section).
if(NOT WIN32 AND CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program IN ITEMS ${CHECKER_PROGRAMS})
        set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                --remove-section=.note \"\${file}\"
                        RESULT_VARIABLE status)
        if(NOT status STREQUAL \"0\")
          message(FATAL_ERROR \"strip --remove-section=.comment failed on \${file}\")
        endif()
      endforeach()
    endif()" COMPONENT programs)
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
# The manual beside the README, in a docs/ of its own so that the README's
# links (docs/judges.md, ...) hold in the installed copy too. Matched when
# installing, so a page added to docs/ needs no change here.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT docs
        FILES_MATCHING PATTERN "*.md")
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT upstream_docs)

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/manual_pages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/third_party_notices.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_resources.cmake)
endif()
