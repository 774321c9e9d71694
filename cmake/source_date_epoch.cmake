# The time that the build writes wherever a date goes into what it makes
# (the mtimes in the packages' archives), so that two builds of one source
# give the same bytes without being asked: CHECKER_SOURCE_DATE_EPOCH, in
# seconds since 1970, is
#   - SOURCE_DATE_EPOCH from the environment, when it is set (as Debian's
#     package builds set it, from debian/changelog);
#   - else the time of the last commit, when the source is a git checkout of
#     its own (not a folder inside some other repository);
#   - else the release date in CHANGELOG.md (CHECKER_RELEASE_EPOCH, from
#     cmake/changelog.cmake, included first), as in an unpacked source
#     archive.
# Taken at configure time: a configured build keeps its time until it is
# configured again.

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is a number of seconds, not \"$ENV{SOURCE_DATE_EPOCH}\"")
  endif()
  set(CHECKER_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(_source_date_from "SOURCE_DATE_EPOCH")
else()
  set(CHECKER_SOURCE_DATE_EPOCH "${CHECKER_RELEASE_EPOCH}")
  set(_source_date_from "the release date in CHANGELOG.md")
  find_program(CHECKER_GIT git)
  if(CHECKER_GIT)
    execute_process(COMMAND ${CHECKER_GIT} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _status ERROR_QUIET)
    if(_status EQUAL 0)
      file(REAL_PATH "${_top}" _top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" _source)
    endif()
    if(_status EQUAL 0 AND _top STREQUAL _source)
      execute_process(COMMAND ${CHECKER_GIT} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE _commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE _status ERROR_QUIET)
      if(_status EQUAL 0 AND _commit_time MATCHES "^[0-9]+$")
        set(CHECKER_SOURCE_DATE_EPOCH "${_commit_time}")
        set(_source_date_from "the last commit")
      endif()
    endif()
  endif()
endif()
message(STATUS "Dates in the packages: ${CHECKER_SOURCE_DATE_EPOCH} (${_source_date_from})")
