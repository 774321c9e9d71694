# Makes one program's manual page with help2man, run at build time:
#
#   cmake -DPROGRAM=PATH -DNAME=NAME -DVERSION=VERSION -DSUMMARY=TEXT
#         -DINCLUDE=FILE.h2m -DOUTPUT=PAGE.1.gz -DEPOCH=SECONDS
#         -DHELP2MAN=PATH -DGZIP=PATH -P help2man_page.cmake
#
# help2man needs the program's --help and --version in its form, which is
# checked first, so that a program without them fails here with the reason
# instead of getting a page of an error message:
#   --version  exit status 0; the first line on standard output is
#              "NAME VERSION" (the version of project())
#   --help     exit status 0; standard output starts "Usage: NAME", then a
#              blank line, the description, "Options:" with two-space
#              indented entries, and further sections such as "Exit status:"
foreach(variable PROGRAM NAME VERSION SUMMARY INCLUDE OUTPUT EPOCH HELP2MAN GZIP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "help2man_page.cmake: -D${variable}=... is missing")
  endif()
endforeach()

# The first line of `text`, without its line feed.
function(first_line out text)
  string(FIND "${text}" "\n" end)
  if(end GREATER_EQUAL 0)
    string(SUBSTRING "${text}" 0 ${end} text)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(problems "")
execute_process(COMMAND ${PROGRAM} --version
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
set(version_text "${out}")
first_line(first_line "${out}")
if(NOT status STREQUAL "0")
  list(APPEND problems "`${NAME} --version` exits with status ${status}")
endif()
if(NOT first_line STREQUAL "${NAME} ${VERSION}")
  list(APPEND problems
       "the first line of `${NAME} --version` is \"${first_line}\", not \"${NAME} ${VERSION}\"")
endif()
execute_process(COMMAND ${PROGRAM} --help
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
first_line(first_line "${out}")
if(NOT status STREQUAL "0")
  list(APPEND problems "`${NAME} --help` exits with status ${status}")
endif()
if(NOT first_line MATCHES "^Usage: ${NAME}( |$)")
  list(APPEND problems
       "the first line of `${NAME} --help` on standard output is \"${first_line}\", "
       "not \"Usage: ${NAME} ...\"")
endif()

if(problems)
  list(JOIN problems "\n  " why)
  message(FATAL_ERROR "${NAME} cannot get its manual page, which help2man makes from its "
                      "--help and --version:\n  ${why}")
endif()

# COPYRIGHT: the lines of --version after the first, a line each. help2man
# would run them into one paragraph ("... developers License: MIT"); it
# breaks lines only before a further "Copyright" line.
string(FIND "${version_text}" "\n" end)
math(EXPR end "${end} + 1")
string(SUBSTRING "${version_text}" ${end} -1 copyright)
string(STRIP "${copyright}" copyright)
string(REPLACE "\\" "\\e" copyright "${copyright}")
string(REPLACE "-" "\\-" copyright "${copyright}")
string(REGEX REPLACE "^Copyright \\(C\\)" "Copyright \\\\(co" copyright "${copyright}")
string(REPLACE "\n" "\n.br\n" copyright "${copyright}")
get_filename_component(directory ${OUTPUT} DIRECTORY)
set(copyright_include ${directory}/${NAME}.copyright.h2m)
file(WRITE ${copyright_include} "[=COPYRIGHT]\n${copyright}\n")

# The date of the page is the release's; help2man's text in English.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
set(page ${directory}/${NAME}.1)
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=${SUMMARY} --include=${INCLUDE}
          --include=${copyright_include} --output=${page} ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 60)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "help2man failed on ${NAME} (status ${status}): ${err}")
endif()
set(INPUT ${page})
include(${CMAKE_CURRENT_LIST_DIR}/gzip_file.cmake)
