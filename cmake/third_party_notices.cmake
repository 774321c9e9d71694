# The notices and licences of the libraries that a statically linked build
# puts into every program (the C library, the C++ library and the compiler's
# runtime on Linux; the mingw-w64 runtime, winpthreads, the C++ library and
# the compiler's runtime for Windows), which their licences ask to go with
# the programs, into share/doc/polygon-checker/third-party/ (component
# upstream_docs, so in the .tar.gz and the .zip):
#   README            which libraries are linked in, from which Debian
#                     packages, under which terms, and where their source is
#   SOURCE.copyright  the copyright file of each Debian source package they
#                     come from (glibc, gcc-12, mingw-w64, ...)
#   LICENCE           the full text of every licence those files name from
#                     /usr/share/common-licenses (LGPL-2.1, GPL-3, ...)
#
# What is linked in is what the linker itself reports (--trace) for a
# program that uses what the real ones use (streams, files, threads,
# exceptions), linked with this build's flags; each file it names is looked
# up in dpkg's database. A build that cannot do that (no dpkg) stops, unless
# CHECKER_THIRD_PARTY_NOTICES is OFF: its programs must not be handed on
# without the notices.

option(CHECKER_THIRD_PARTY_NOTICES
  "In a statically linked build, install the notices and licences of the libraries linked in" ON)

if(CHECKER_STATIC_LINK AND CHECKER_THIRD_PARTY_NOTICES)
  set(_notices_dir ${PROJECT_BINARY_DIR}/third-party)
  set(_probe_dir ${PROJECT_BINARY_DIR}/CMakeFiles/third-party-probe)
  file(REMOVE_RECURSE ${_notices_dir} ${_probe_dir})
  file(MAKE_DIRECTORY ${_notices_dir} ${_probe_dir})
  file(WRITE ${_probe_dir}/probe.cc [[
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>
int main(int argc, char**) {
  std::thread thread([] {});
  thread.join();
  try {
    if (argc > 5) throw std::runtime_error("x");
  } catch (const std::exception& e) {
    std::cerr << e.what();
  }
  std::cout << std::filesystem::current_path() << 1.5 << std::endl;
}
]])
  separate_arguments(_probe_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${_probe_flags} -std=c++20 -O2 -Wl,--trace -o probe probe.cc
    WORKING_DIRECTORY ${_probe_dir}
    OUTPUT_VARIABLE _trace ERROR_VARIABLE _trace_errors RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "Cannot link a static program to list the libraries it takes in "
                        "(CHECKER_THIRD_PARTY_NOTICES): ${_trace_errors}")
  endif()
  string(APPEND _trace "\n${_trace_errors}")

  # Every archive and object the linker names but the probe's own.
  string(REGEX MATCHALL "/[^\n()]*\\.(a|o)" _linked "${_trace}")
  set(_files "")
  foreach(_file IN LISTS _linked)
    if(NOT _file MATCHES "^${_probe_dir}/" AND EXISTS "${_file}")
      file(REAL_PATH "${_file}" _file)
      list(APPEND _files "${_file}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _files)
  list(SORT _files)

  find_program(CHECKER_DPKG_QUERY dpkg-query)
  if(NOT CHECKER_DPKG_QUERY)
    message(FATAL_ERROR "The notices of the libraries a static build links in are taken from "
                        "dpkg's database, and dpkg-query is missing; configure with "
                        "-DCHECKER_THIRD_PARTY_NOTICES=OFF to build without them (and do not "
                        "hand the programs on)")
  endif()
  execute_process(COMMAND ${CHECKER_DPKG_QUERY} -S ${_files}
                  OUTPUT_VARIABLE _owners ERROR_VARIABLE _owner_errors RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "dpkg-query cannot say which package holds a library linked in: "
                        "${_owner_errors}")
  endif()

  # The files by source package, each with its binary packages.
  string(REPLACE "\n" ";" _owners "${_owners}")
  set(_sources "")
  foreach(_line IN LISTS _owners)
    if(NOT _line MATCHES "^([^:, ]+)(:[^:, ]+)?: (.+)$")
      continue()
    endif()
    set(_package ${CMAKE_MATCH_1})
    get_filename_component(_name "${CMAKE_MATCH_3}" NAME)
    execute_process(
      COMMAND ${CHECKER_DPKG_QUERY} -W "-f=\${source:Package} \${source:Version} \${Version}"
              ${_package}
      OUTPUT_VARIABLE _fields OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(_fields UNIX_COMMAND "${_fields}")
    list(GET _fields 0 _source)
    list(GET _fields 1 _source_version)
    list(GET _fields 2 _version)
    if(NOT _source IN_LIST _sources)
      list(APPEND _sources ${_source})
      set(_version_${_source} ${_source_version})
      set(_packages_${_source} "")
      set(_names_${_source} "")
    endif()
    list(APPEND _packages_${_source} "${_package} ${_version}")
    list(APPEND _names_${_source} ${_name})
    set(_copyright_${_source} /usr/share/doc/${_package}/copyright)
  endforeach()
  if(NOT _sources)
    message(FATAL_ERROR "No Debian package holds the libraries a static program links in")
  endif()

  set(_licences "")
  set(_readme "Libraries in the programs

The programs in bin/ are linked statically: each holds code of the libraries
below, taken from the Debian packages named with them, which were used to
build it. Their terms are in the copyright file of each (SOURCE.copyright
here), with the full text of every licence that file names beside it.

")
  foreach(_source IN LISTS _sources)
    list(REMOVE_DUPLICATES _packages_${_source})
    list(REMOVE_DUPLICATES _names_${_source})
    list(JOIN _packages_${_source} ", " _packages)
    list(JOIN _names_${_source} " " _names)
    if(NOT EXISTS ${_copyright_${_source}})
      message(FATAL_ERROR "${_copyright_${_source}} is missing: the terms of ${_source} "
                          "cannot go with the programs")
    endif()
    file(READ ${_copyright_${_source}} _copyright)
    file(WRITE ${_notices_dir}/${_source}.copyright "${_copyright}")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9][A-Za-z0-9.+-]*[A-Za-z0-9+]"
           _named "${_copyright}")
    set(_texts "")
    foreach(_licence IN LISTS _named)
      if(EXISTS ${_licence})
        file(REAL_PATH ${_licence} _licence)
        get_filename_component(_licence_name ${_licence} NAME)
        list(APPEND _texts ${_licence_name})
        if(NOT _licence_name IN_LIST _licences)
          list(APPEND _licences ${_licence_name})
          configure_file(${_licence} ${_notices_dir}/${_licence_name} COPYONLY)
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _texts)
    list(SORT _texts)
    list(JOIN _texts ", " _texts)
    string(APPEND _readme "${_source} ${_version_${_source}}
  from: ${_packages}
  linked in: ${_names}
  terms: ${_source}.copyright; licence texts: ${_texts}
  source: https://snapshot.debian.org/package/${_source}/${_version_${_source}}/
          (or: apt-get source ${_source}=${_version_${_source}})

")
  endforeach()
  string(APPEND _readme "The source of each library is that Debian source package at the version
named. The programs' own source is polygon-checker's, under the MIT
licence (LICENSE), from
  ${CHECKER_PACKAGE_HOMEPAGE}
To link the programs against a modified library, as the GNU Lesser General
Public License allows, build them statically from that source with the
library in its place (docs/packages.md tells how).
")
  file(WRITE ${_notices_dir}/README "${_readme}")
  list(JOIN _sources ", " _sources)
  message(STATUS "Notices of the libraries linked in: ${_sources}")

  install(DIRECTORY ${_notices_dir}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/third-party
          COMPONENT upstream_docs)
endif()
