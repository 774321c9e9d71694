# Writes the single source file of the testlib checker, for judges that take a
# checker only as one C++ file to compile (Codeforces and Polygon, DMOJ):
# the checker's library, the portable platform, judges/judge_input.cc and the
# testlib main, with every project header put in place of its first #include
# and dropped from later ones. Only the standard library is left to include,
# and of it no thread, mutex or condition variable: the portable platform
# starts no thread, and mingw-w64's g++ with win32 threads, a C++20 compiler
# like the others, has none of them.
#
#   cmake -DSOURCE_DIR=... -DGENERATED_DIR=... -DSOURCES_FILE=... -DOUTPUT=...
#         [-DPASS_FAIL=ON] [-DDEPFILE=...] -P single_file.cmake
#
# SOURCES_FILE lists the library's sources, one a line (relative to
# SOURCE_DIR or absolute), as the checker_lib target has them; its platform
# files (checker/platform_*.cc) are replaced by checker/platform_portable.cc,
# and the spread run (checker/parallel_run.cc), which a run on that platform
# never starts, by its stand-in checker/parallel_run_portable.cc.
# Project headers are looked for in SOURCE_DIR, then in GENERATED_DIR
# (checker/version.h). DEPFILE, when given, receives every file the output
# was made from.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR GENERATED_DIR SOURCES_FILE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "single_file.cmake: ${var} is not set")
  endif()
endforeach()

set_property(GLOBAL PROPERTY single_file_seen "")

# The text of `file` with each project #include replaced by the header's own
# text, recursively, the first time that header comes; later ones by a
# comment.
function(expand_file file out_var)
  file(READ "${file}" text)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  list(REMOVE_DUPLICATES includes)
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" name "${include}")
    set(path "")
    foreach(dir IN ITEMS "${SOURCE_DIR}" "${GENERATED_DIR}")
      if(EXISTS "${dir}/${name}")
        set(path "${dir}/${name}")
        break()
      endif()
    endforeach()
    if(path STREQUAL "")
      message(FATAL_ERROR "single_file.cmake: ${file} includes ${name}, which is not found")
    endif()
    get_property(seen GLOBAL PROPERTY single_file_seen)
    if(path IN_LIST seen)
      set(replacement "// ${name}: above")
    else()
      set_property(GLOBAL APPEND PROPERTY single_file_seen "${path}")
      expand_file("${path}" header)
      set(replacement "// ---- ${name} ----\n${header}// ---- end of ${name} ----")
    endif()
    string(REPLACE "${include}" "${replacement}" text "${text}")
  endforeach()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS "${SOURCES_FILE}" listed)
set(sources "")
foreach(source IN LISTS listed)
  if(source MATCHES "checker/platform_[A-Za-z0-9_]+\\.cc$")
    continue()
  endif()
  if(source MATCHES "(^|/)checker/parallel_run\\.cc$")
    set(source checker/parallel_run_portable.cc)
  endif()
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${SOURCE_DIR}" NORMALIZE)
  list(APPEND sources "${source}")
endforeach()
list(APPEND sources
  "${SOURCE_DIR}/checker/platform_portable.cc"
  "${SOURCE_DIR}/judges/judge_input.cc"
  "${SOURCE_DIR}/judges/testlib_main.cc")

if(PASS_FAIL)
  set(program polygon-judge-testlib-pass-fail)
  set(mode "pass-fail: an output is accepted (ok) when its solutions all pass and there
// are at least as many as the answer file's count, else it is a wrong answer.")
  set(define "#define CHECKER_JUDGE_PASS_FAIL 1\n")
else()
  set(program polygon-judge-testlib)
  set(mode "scoring: an output whose solutions all pass gets S points (testlib's
// points outcome, exit status 7), S its number of solutions, at most the
// answer file's count.")
  set(define "")
endif()

file(READ "${GENERATED_DIR}/checker/version.h" version_header)
string(REGEX MATCH "kVersion = \"([^\"]*)\"" version_match "${version_header}")
set(version "${CMAKE_MATCH_1}")

set(text "// ${program}.cpp ${version}: the polygon triangulation checker as a testlib
// checker in one C++ source file, for judges that compile their checkers
// (Codeforces and Polygon, DMOJ). Generated from the project's sources; do
// not edit.
//
// Mode: ${mode}
//
// It needs a C++20 compiler and its standard library, nothing else:
//   g++ -std=c++20 -O2 -o checker ${program}.cpp
// (Polygon and Codeforces: the language \"GNU G++20\"; DMOJ: lang CPP20.)
// With -DEJUDGE, as ejudge compiles testlib checkers, it exits with
// ejudge's statuses, as testlib.h does: 0 ok, 7 points, 5 wrong answer,
// 6 FAIL (without: 0, 7, 1, 3).
//
//   checker [--ejudge] INPUT OUTPUT ANSWER [RESULT-FILE [-appes]]
//
// INPUT's first token is the task size n, ANSWER is the jury's best answer
// file for it. The outcome is testlib's: the exit status and message, on
// standard error or in RESULT-FILE; one line for the contestant goes to
// standard output. `checker --help` says more.

${define}")
foreach(source IN LISTS sources)
  set_property(GLOBAL APPEND PROPERTY single_file_seen "${source}")
  expand_file("${source}" expanded)
  cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE relative)
  string(APPEND text "// ==== ${relative} ====\n${expanded}\n")
endforeach()

# Nothing but the C++ standard library may be included: judges compile the
# file on Linux and on Windows alike. The one exception is <emmintrin.h>, the
# SSE2 intrinsics that every x86 compiler has, which the code includes only
# where the compiler says SSE2 is there (__SSE2__); elsewhere it takes its
# portable path.
set(standard_headers
  algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts coroutine
  csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype deque
  exception execution filesystem format forward_list fstream functional
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map
  memory memory_resource new numbers numeric optional ostream queue random ranges ratio
  regex scoped_allocator set source_location span sstream stack
  stdexcept streambuf string string_view system_error tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version emmintrin.h)
# Standard headers whose contents need the compiler's thread support, which
# mingw-w64's win32-thread g++ lacks: the single file would not compile there.
set(thread_headers
  barrier condition_variable future latch mutex semaphore shared_mutex stop_token syncstream
  thread)
string(REGEX MATCHALL "#include <[^>]+>" system_includes "${text}")
list(REMOVE_DUPLICATES system_includes)
foreach(include IN LISTS system_includes)
  string(REGEX REPLACE "#include <([^>]+)>" "\\1" header "${include}")
  if(header IN_LIST thread_headers)
    message(FATAL_ERROR "single_file.cmake: <${header}> needs thread support, which not every "
                        "C++20 compiler has (mingw-w64's win32-thread g++); the single file "
                        "runs on one thread, so its sources may not include it")
  endif()
  if(NOT header IN_LIST standard_headers)
    message(FATAL_ERROR "single_file.cmake: <${header}> is no C++ standard header; the single "
                        "file may include nothing else (platform code belongs in "
                        "checker/platform_*.cc)")
  endif()
endforeach()

# Written only when it changes, so that what is built from it is not redone.
set(temporary "${OUTPUT}.new")
file(WRITE "${temporary}" "${text}")
file(COPY_FILE "${temporary}" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${temporary}")

if(DEFINED DEPFILE)
  get_property(seen GLOBAL PROPERTY single_file_seen)
  set(depends "${OUTPUT}:")
  foreach(path IN LISTS seen)
    string(REPLACE " " "\\ " path "${path}")
    string(APPEND depends " \\\n  ${path}")
  endforeach()
  file(WRITE "${DEPFILE}" "${depends}\n")
endif()
