# Packages made by CPack from the install rules (cmake/install.cmake). Each
# file name carries the version:
#   polygon-checker_1.0.0_amd64.deb      the programs as built here, linked
#                                        against Debian's C and C++ libraries,
#                                        with the manual pages and the
#                                        documentation in Debian's form
#   polygon-checker-1.0.0-Linux.tar.gz   with CHECKER_PACKAGE_STATIC, the same
#                                        programs from a second, statically
#                                        linked build, so that they start on
#                                        any x86-64 Linux; manual pages,
#                                        LICENSE, CHANGELOG.md
#   polygon-checker-1.0.0-win64.zip      with CHECKER_PACKAGE_WINDOWS, the
#                                        programs cross-built for Windows;
#                                        LICENSE, CHANGELOG.md
#   polygon-checker-1.0.0-web.zip        with CHECKER_PACKAGE_WEB, the web
#                                        page (web/packaging.cmake)
# A build made with the mingw-w64 toolchain file packs a .zip of its own.

option(CHECKER_PACKAGE_STATIC
  "Pack the .tar.gz from a second, statically linked build of the programs" OFF)
option(CHECKER_PACKAGE_WEB
  "Also build the web page (needs Emscripten) and put its .zip beside the packages" OFF)

set(CPACK_PACKAGE_NAME ${CHECKER_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The polygon-checker developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check answer files of convex polygon triangulations")
# The extended description: a paragraph, one line per program (lines that
# start with two spaces are shown as they are), and a closing paragraph.
set(CPACK_PACKAGE_DESCRIPTION
  "Programs for a task on convex polygons: an answer file lists triangulations
of the polygon with n + 2 vertices, each as its n - 1 diagonals, and scores
one point per solution as long as each is a triangulation and no two are
made of the same triangle shapes. The package holds:")
foreach(program IN LISTS CHECKER_PROGRAMS)
  set(_line "  ${program}: ${CHECKER_SUMMARY_${program}}")
  string(LENGTH "${_line}" _length)
  if(_length GREATER 79)
    message(FATAL_ERROR "The package description's line is longer than 80 columns "
                        "with its leading space: \"${_line}\" (CHECKER_SUMMARY_${program})")
  endif()
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n${_line}")
endforeach()
string(APPEND CPACK_PACKAGE_DESCRIPTION "
Each has a manual page; the README and the manual beside it in
/usr/share/doc/polygon-checker tell the whole story, with the judges' set-up
and the figures.")
# The Debian source package's debian/control, with the same description,
# made here and kept in the source (debian/, see debian/rules), with
# debian/changelog and debian/copyright (cmake/debian_docs.cmake): the
# target update-debian-files copies what the build makes there, and the
# test DebianFilesAreCurrent holds the source's to it.
if(NOT WIN32)
  # A line of the extended description starts with a space, an empty one
  # is " ."; the list's own separator is kept out of the way meanwhile.
  string(REPLACE ";" "<semicolon>" _description "${CPACK_PACKAGE_DESCRIPTION}")
  string(REPLACE "\n" ";" _description_lines "${_description}")
  set(CHECKER_DEBIAN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
  foreach(_line IN LISTS _description_lines)
    if(_line STREQUAL "")
      set(_line ".")
    endif()
    string(APPEND CHECKER_DEBIAN_DESCRIPTION "\n ${_line}")
  endforeach()
  string(REPLACE "<semicolon>" ";" CHECKER_DEBIAN_DESCRIPTION "${CHECKER_DEBIAN_DESCRIPTION}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-control.in ${PROJECT_BINARY_DIR}/debian/control
                 @ONLY)
  add_custom_target(update-debian-files
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/debian/changelog
            ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/control
            ${PROJECT_SOURCE_DIR}/debian/
    COMMENT "debian/changelog, debian/copyright and debian/control as the build makes them"
    VERBATIM)
endif()
set(CPACK_PACKAGE_CONTACT "${CHECKER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CHECKER_PACKAGE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CHECKER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CHECKER_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtime packages the programs link against, found by
# dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control files with the permissions Debian Policy gives them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

# The Windows and web programs come from cross builds, whose toolchains set
# their own compiler and linker flags: this machine's (CFLAGS, CXXFLAGS,
# CPPFLAGS, LDFLAGS in the environment, as `dpkg-buildflags --export` sets
# them) are not for them (mingw's linker knows no -z), so a cross build
# starts without them. The statically linked build is native and keeps them.
set(CHECKER_CROSS_BUILD_ENV
  ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS)
# Every sub-build runs its own jobs (the outer make's job server does not
# reach it) and writes this build's dates (cmake/source_date_epoch.cmake).
set(CHECKER_SUB_BUILD_ENV
  ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
  SOURCE_DATE_EPOCH=${CHECKER_SOURCE_DATE_EPOCH})

# The settings that every build of the packages shares.
set(_shared_settings
  -DCHECKER_PACKAGE_MAINTAINER=${CHECKER_PACKAGE_MAINTAINER}
  -DCHECKER_PACKAGE_HOMEPAGE=${CHECKER_PACKAGE_HOMEPAGE})
include(ExternalProject)

if(CHECKER_PACKAGE_STATIC)
  set(_static_dir ${PROJECT_BINARY_DIR}/static)
  ExternalProject_Add(static_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${_static_dir}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                      -DCHECKER_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-static
                      -DCHECKER_MANUAL_PAGES=${CHECKER_MANUAL_PAGES} ${_shared_settings}
    BUILD_COMMAND ${CHECKER_SUB_BUILD_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 4
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()

if(CHECKER_PACKAGE_WINDOWS)
  # The Windows programs come from a second build of this source tree with
  # the settings of the `windows` preset, made as part of this build.
  set(_windows_dir ${PROJECT_BINARY_DIR}/windows)
  ExternalProject_Add(windows_programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${_windows_dir}
    CONFIGURE_COMMAND ${CHECKER_CROSS_BUILD_ENV}
                      ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> --preset windows
                      ${_shared_settings}
    BUILD_COMMAND ${CHECKER_SUB_BUILD_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 4
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  list(APPEND CPACK_GENERATOR ZIP)
endif()

# Which build and which components each generator packs (CPack reads this
# file once per generator): the .deb this build's programs, manual pages and
# Debian documentation; the .tar.gz and the .zip their builds' programs, the
# README and the manual, with LICENSE, CHANGELOG.md and the third-party
# notices.
set(_this "${PROJECT_BINARY_DIR};${PROJECT_NAME}")
set(_deb_projects "${_this};programs;/;${_this};manuals;/;${_this};debian_docs;/")
set(_tgz_projects
  "${_this};programs;/;${_this};docs;/;${_this};manuals;/;${_this};upstream_docs;/")
if(CHECKER_PACKAGE_STATIC)
  set(_static "${_static_dir};${PROJECT_NAME}")
  set(_tgz_projects
    "${_static};programs;/;${_static};docs;/;${_static};manuals;/;${_static};upstream_docs;/")
endif()
set(_zip_projects "${_this};programs;/;${_this};docs;/;${_this};upstream_docs;/")
if(CHECKER_PACKAGE_WINDOWS)
  set(_windows "${_windows_dir};${PROJECT_NAME}")
  set(_zip_projects "${_windows};programs;/;${_windows};docs;/;${_windows};upstream_docs;/")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_per_generator.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
# The archives' mtimes (and the .deb's ar and tar headers) are this build's
# date, unless the packaging is asked for another.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "@CHECKER_SOURCE_DATE_EPOCH@")
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "@_deb_projects@")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS "@_tgz_projects@")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "@_zip_projects@")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win64")
endif()
]])

if(CHECKER_PACKAGE_WEB)
  include(${PROJECT_SOURCE_DIR}/web/packaging.cmake)
endif()

include(CPack)
