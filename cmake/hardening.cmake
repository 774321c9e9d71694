# Hardening of the native programs, as Debian builds its own (dpkg-buildflags
# with hardening=+all) and as lintian and hardening-check look for it:
#   -fstack-protector-strong    canaries in functions with arrays or addresses
#                               taken
#   -D_FORTIFY_SOURCE=2         checked string and memory functions
#   -fstack-clash-protection    probes for large stack frames
#   -fcf-protection             IBT and shadow-stack markings (x86)
#   -Wl,-z,relro,-z,now         relocations read-only after start, bound at
#                               start
#   position-independent executables (the compiler's default here), and the
#   statically linked programs (CMAKE_EXE_LINKER_FLAGS with -static) as
#   static PIE where the toolchain links one.
# For every configuration but Debug, whose -O0 fortification cannot work
# with; not for the sanitizer and fuzzer builds, which have their own
# instrumentation, nor for cross builds (Windows, WebAssembly), whose
# toolchains take other flags. A flag the build's own flags already set one
# way or the other (CXXFLAGS, LDFLAGS: Debian's, say) is left as they set it,
# so that nothing is given twice or overridden.
#
# Sets CHECKER_STATIC_LINK (the programs are linked statically) for the
# rest of the build.

option(CHECKER_HARDENING "Build the native programs hardened (stack protector, fortified \
functions, stack clash protection, control-flow protection, full RELRO, PIE)" ON)

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

set(CHECKER_STATIC_LINK OFF)
if(WIN32 OR " ${CMAKE_EXE_LINKER_FLAGS} " MATCHES " -static(-pie)? ")
  set(CHECKER_STATIC_LINK ON)
endif()

if(CHECKER_HARDENING AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32 AND NOT EMSCRIPTEN
   AND NOT CHECKER_SANITIZE AND NOT CHECKER_SANITIZE_THREAD AND NOT CHECKER_BUILD_FUZZERS
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(_hardened "$<NOT:$<CONFIG:Debug>>")
  set(_own " ${CMAKE_CXX_FLAGS} ")
  set(_own_link " ${CMAKE_EXE_LINKER_FLAGS} ")
  set(_added "")

  if(NOT _own MATCHES " -f(no-)?stack-protector")
    check_cxx_compiler_flag(-fstack-protector-strong CHECKER_HAS_STACK_PROTECTOR_STRONG)
    if(CHECKER_HAS_STACK_PROTECTOR_STRONG)
      add_compile_options($<${_hardened}:-fstack-protector-strong>)
      list(APPEND _added -fstack-protector-strong)
    endif()
  endif()

  # Fortification: unless the build's flags choose, or the compiler defines
  # _FORTIFY_SOURCE by itself when optimising (as Ubuntu's does), where a
  # second definition would be a warning.
  if(NOT _own MATCHES "_FORTIFY_SOURCE")
    set(CMAKE_REQUIRED_FLAGS -O2)
    check_cxx_source_compiles("
      #ifdef _FORTIFY_SOURCE
      #error the compiler fortifies by itself
      #endif
      int main() { return 0; }" CHECKER_FORTIFY_IS_OURS)
    unset(CMAKE_REQUIRED_FLAGS)
    if(CHECKER_FORTIFY_IS_OURS)
      add_compile_definitions($<${_hardened}:_FORTIFY_SOURCE=2>)
      list(APPEND _added -D_FORTIFY_SOURCE=2)
    endif()
  endif()

  if(NOT _own MATCHES " -f(no-)?stack-clash-protection")
    check_cxx_compiler_flag(-fstack-clash-protection CHECKER_HAS_STACK_CLASH_PROTECTION)
    if(CHECKER_HAS_STACK_CLASH_PROTECTION)
      add_compile_options($<${_hardened}:-fstack-clash-protection>)
      list(APPEND _added -fstack-clash-protection)
    endif()
  endif()

  if(NOT _own MATCHES " -f(no-)?cf-protection")
    check_cxx_compiler_flag(-fcf-protection CHECKER_HAS_CF_PROTECTION)
    if(CHECKER_HAS_CF_PROTECTION)
      add_compile_options($<${_hardened}:-fcf-protection>)
      list(APPEND _added -fcf-protection)
    endif()
  endif()

  if(NOT _own_link MATCHES "-z,?(no)?relro")
    add_link_options($<${_hardened}:LINKER:-z,relro>)
    list(APPEND _added -Wl,-z,relro)
  endif()
  if(NOT _own_link MATCHES "-z,?(now|lazy)")
    add_link_options($<${_hardened}:LINKER:-z,now>)
    list(APPEND _added -Wl,-z,now)
  endif()

  # Position-independent executables: Debian's compilers make them by
  # default; where a compiler does not, CMake's own switch asks for them.
  check_cxx_source_compiles("
    #ifndef __PIE__
    #error no PIE by default
    #endif
    int main() { return 0; }" CHECKER_PIE_BY_DEFAULT)
  if(NOT CHECKER_PIE_BY_DEFAULT AND NOT _own_link MATCHES " -no-pie ")
    include(CheckPIESupported)
    check_pie_supported(OUTPUT_VARIABLE _pie_output LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    list(APPEND _added PIE)
  endif()

  # A static program as static PIE, which keeps address-space layout
  # randomisation for the program's own code: -static gives way to
  # -static-pie where the toolchain links one (glibc 2.27 and GCC 8 on; the
  # C library built for it). The change is this build's (a normal variable
  # over the cache's), so the cache keeps what was asked for.
  if(" ${CMAKE_EXE_LINKER_FLAGS} " MATCHES " -static ")
    string(REGEX REPLACE "(^| )-static( |$)" "\\1\\2" _without_static "${CMAKE_EXE_LINKER_FLAGS}")
    set(_saved_linker_flags "${CMAKE_EXE_LINKER_FLAGS}")
    set(CMAKE_EXE_LINKER_FLAGS "${_without_static}")
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("
      #include <cstdio>
      int main() { std::puts(\"\"); return 0; }" CHECKER_LINKS_STATIC_PIE)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(CHECKER_LINKS_STATIC_PIE)
      string(REGEX REPLACE "(^| )-static( |$)" "\\1-static-pie\\2" CMAKE_EXE_LINKER_FLAGS
                           "${_saved_linker_flags}")
      list(APPEND _added -static-pie)
    else()
      set(CMAKE_EXE_LINKER_FLAGS "${_saved_linker_flags}")
    endif()
  endif()

  list(JOIN _added " " _added)
  message(STATUS "Hardening (all but Debug builds): ${_added}")
endif()
