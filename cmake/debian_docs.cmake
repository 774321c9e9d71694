# The .deb's documentation in Debian's form, in share/doc/polygon-checker
# (component debian_docs, which only the .deb installs):
#   copyright     the machine-readable format
#                 (https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/),
#                 with the licence text of LICENSE
#   changelog.gz  the Debian changelog, an entry per release of CHANGELOG.md;
#                 a package whose version has no Debian revision is native,
#                 and a native package's changelog goes by this name
#   README.md and the manual (docs/*.md), each gzipped (gzip -9n) when it is
#                 larger than 4 KiB, as Debian's dh_compress does
# and lintian's overrides, debian/polygon-checker.lintian-overrides, in
# share/lintian/overrides/polygon-checker, as dh_lintian installs them.
# A native build only; the other packages carry LICENSE, CHANGELOG.md and
# the README and the manual as they are.
#
# Gives checker_debian_doc_name(OUT FILE): FILE's name in the .deb, FILE a
# path below the source directory (README.md, docs/judges.md).

# dh_compress gzips a file of /usr/share/doc when it is larger than 4 KiB
# (find -size +4k), a changelog or NEWS file whatever its size, and never the
# copyright file.
function(checker_debian_doc_name out file)
  file(SIZE ${PROJECT_SOURCE_DIR}/${file} size)
  if(size GREATER 4096)
    set(${out} ${file}.gz PARENT_SCOPE)
  else()
    set(${out} ${file} PARENT_SCOPE)
  endif()
endfunction()

find_program(CHECKER_GZIP gzip)
if(NOT WIN32 AND NOT CHECKER_GZIP)
  message(STATUS "No gzip: the Debian changelog and copyright file are not made")
elseif(NOT WIN32)
  set(_debian_dir ${PROJECT_BINARY_DIR}/debian)
  file(MAKE_DIRECTORY ${_debian_dir})

  # LICENSE's text as the copyright file's licence paragraph: the title
  # line and the copyright line are the header's; the rest is indented by one
  # space, with " ." for a blank line.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE _license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT _license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE does not start with \"MIT License\" and its copyright line")
  endif()
  set(_copyright_holder "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" _terms)
  string(REGEX REPLACE "\n\n" "\n.\n" _terms "${_terms}")
  string(REPLACE "\n" "\n " _terms " ${_terms}")
  file(WRITE ${_debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CHECKER_PACKAGE_NAME}
Upstream-Contact: ${CHECKER_PACKAGE_MAINTAINER}
Source: ${CHECKER_PACKAGE_HOMEPAGE}

Files: *
Copyright: ${_copyright_holder}
License: Expat

License: Expat
${_terms}
")

  checker_write_debian_changelog(${_debian_dir}/changelog "${CHECKER_PACKAGE_MAINTAINER}")
  add_custom_command(OUTPUT ${_debian_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DGZIP=${CHECKER_GZIP} -DINPUT=${_debian_dir}/changelog
            -DOUTPUT=${_debian_dir}/changelog.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${_debian_dir}/changelog ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    COMMENT "Debian changelog"
    VERBATIM)
  add_custom_target(debian_docs ALL DEPENDS ${_debian_dir}/changelog.gz)

  install(FILES ${_debian_dir}/copyright ${_debian_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_docs EXCLUDE_FROM_ALL)

  # The README and the manual, as dh_compress leaves them. The pages are
  # listed when configuring, and a page added to docs/ configures again.
  file(GLOB _manual_pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
       ${PROJECT_SOURCE_DIR}/docs/*.md)
  set(_debian_doc_outputs "")
  foreach(_doc IN ITEMS README.md ${_manual_pages})
    checker_debian_doc_name(_name ${_doc})
    get_filename_component(_subdir ${_doc} DIRECTORY)
    if(_name STREQUAL _doc)
      install(FILES ${PROJECT_SOURCE_DIR}/${_doc} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${_subdir}
              COMPONENT debian_docs EXCLUDE_FROM_ALL)
      continue()
    endif()
    set(_output ${_debian_dir}/doc/${_name})
    get_filename_component(_output_dir ${_output} DIRECTORY)
    file(MAKE_DIRECTORY ${_output_dir})
    add_custom_command(OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -DGZIP=${CHECKER_GZIP} -DINPUT=${PROJECT_SOURCE_DIR}/${_doc}
              -DOUTPUT=${_output} -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${_doc} ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
      COMMENT "${_doc} gzipped for the .deb"
      VERBATIM)
    list(APPEND _debian_doc_outputs ${_output})
    install(FILES ${_output} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${_subdir}
            COMPONENT debian_docs EXCLUDE_FROM_ALL)
  endforeach()
  add_custom_target(debian_doc_pages ALL DEPENDS ${_debian_doc_outputs})

  install(FILES ${PROJECT_SOURCE_DIR}/debian/polygon-checker.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME polygon-checker
          COMPONENT debian_docs EXCLUDE_FROM_ALL)
endif()
