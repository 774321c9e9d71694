#!/usr/bin/env bash
# The single-file testlib checkers under one more C++20 compiler that a judge
# may compile them with: both files (scoring, pass-fail), as they are and
# with -DEJUDGE, compiled and linked with -std=c++20 -O2 and the project's
# warnings as errors. A compiler for this machine then runs each on a table
# of outcomes and must give testlib's exit statuses, and ejudge's with
# -DEJUDGE; a mingw-w64 compiler links statically, and its .exe files must
# import nothing but the DLLs that come with Windows.
#
#   tests/single_file_compilers.sh SINGLE-FILE-DIR COMPILER
#
# SINGLE-FILE-DIR holds polygon-judge-testlib.cpp and
# polygon-judge-testlib-pass-fail.cpp (BUILD-DIR/single-file). A missing
# compiler skips the test (exit 77), but under CI (CI set), where it fails.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -f "$1/polygon-judge-testlib.cpp" ]; then
  echo "usage: $0 SINGLE-FILE-DIR COMPILER" >&2
  exit 2
fi
sources=$(cd "$1" && pwd)
compiler=$2
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "$compiler is not installed"
  if [ -n "${CI:-}" ]; then exit 1; fi
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

windows=""
case "$compiler" in
  *mingw32*) windows=yes ;;
esac

failed=0
fail() {
  echo "FAIL: $1" >&2
  failed=$((failed + 1))
}

echo "$compiler: $("$compiler" --version | head -1)"
for variant in polygon-judge-testlib polygon-judge-testlib-pass-fail; do
  for flavour in plain ejudge; do
    defines=()
    [ "$flavour" = ejudge ] && defines=(-DEJUDGE)
    binary="$work/$variant-$flavour"
    link=()
    if [ -n "$windows" ]; then
      binary="$binary.exe"
      link=(-static)
    fi
    if ! "$compiler" -std=c++20 -O2 "${defines[@]}" -Wall -Wextra -Wpedantic -Wshadow \
      -Wconversion -Wsign-conversion -Werror "${link[@]}" -o "$binary" \
      "$sources/$variant.cpp" >"$work/compile.log" 2>&1; then
      head -40 "$work/compile.log" >&2
      fail "$compiler cannot compile $variant.cpp ${defines[*]}"
    fi
  done
done
[ "$failed" -eq 0 ] || exit 1

if [ -n "$windows" ]; then
  # Linked statically: only Windows' own DLLs are asked for.
  objdump=x86_64-w64-mingw32-objdump
  command -v "$objdump" >/dev/null 2>&1 || objdump=objdump
  for exe in "$work"/*.exe; do
    dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
    foreign=$(grep -viE '^(kernel32|msvcrt|ucrtbase|api-ms-win-.*|ntdll|user32|advapi32|ws2_32|shell32|bcrypt)\.dll$' \
      <<<"$dlls" | tr '\n' ' ' || true)
    if [ -z "$dlls" ] || [ -n "$foreign" ]; then
      fail "$(basename "$exe") imports DLLs that are not Windows' own: ${foreign:-(no imports read)}"
    fi
  done
  echo "single file with $compiler: 4 programs compiled and linked, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi

# The outcomes: testlib's status in scoring and in pass-fail mode, for an
# argument list in a directory with the hexagon's test (n = 4, best 2).
cd "$work"
echo 4 >in.txt
echo 4x >bad.in
printf '2\n2 6 2 4 4 6\n2 6 3 6 4 6\n' >ans.txt
printf '2\n1 3 1 4 1 5\n1 3 3 5 5 1\n' >full.txt
printf '1\n1 3 1 4 1 5\n' >half.txt
printf '1\n1 4 2 5 2 6\n' >crossing.txt
: >empty.txt
# args | scoring | pass-fail
cases=(
  "in.txt full.txt ans.txt|7|0"
  "in.txt half.txt ans.txt|7|1"
  "in.txt crossing.txt ans.txt|1|1"
  "in.txt empty.txt ans.txt|1|1"
  "in.txt full.txt none.ans|3|3"
  "bad.in full.txt ans.txt|3|3"
  "in.txt crossing.txt ans.txt res.txt -appes|1|1"
  "in.txt full.txt|3|3"
)
# testlib.h with EJUDGE defined: WA_EXIT_CODE 5, FAIL_EXIT_CODE 6, the rest
# as they are.
ejudge_status() {
  case "$1" in
    1) echo 5 ;;
    3) echo 6 ;;
    *) echo "$1" ;;
  esac
}
runs=0
for entry in "${cases[@]}"; do
  IFS='|' read -r args scoring pass_fail <<<"$entry"
  read -r -a argv <<<"$args"
  for variant in polygon-judge-testlib polygon-judge-testlib-pass-fail; do
    expected=$scoring
    [ "$variant" = polygon-judge-testlib-pass-fail ] && expected=$pass_fail
    for flavour in plain ejudge; do
      want=$expected
      [ "$flavour" = ejudge ] && want=$(ejudge_status "$expected")
      status=0
      "./$variant-$flavour" "${argv[@]}" >/dev/null 2>&1 || status=$?
      runs=$((runs + 1))
      [ "$status" = "$want" ] || fail "$variant ($flavour, $compiler) $args: exit $status, not $want"
    done
  done
done
echo "single file with $compiler: $runs runs, $failed failed"
[ "$failed" -eq 0 ]
