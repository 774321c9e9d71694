#!/bin/sh
# usage: examples/problems/make-packages.sh BUILD_DIR OUT_DIR [PACKAGE...]
#
# Writes complete copies of the example problem packages to OUT_DIR: the
# shared files their symbolic links point to copied in, and the judge
# programs of BUILD_DIR put where each judge looks for them:
#   Kattis formats     polygon-judge-kattis beside the output validator's
#                      build and run scripts
#   DMOJ               checker.cpp, the single-file testlib checker
#                      (BUILD_DIR/single-file/polygon-judge-testlib.cpp)
#   CMS                check/checker, polygon-judge-cms
# The examples in the source tree lack those programs, so they are complete
# problems only as written here.
#
# PACKAGE is a directory name of examples/problems (kattis-legacy-scoring,
# kattis-legacy-pass-fail, kattis-2023-07-scoring, kattis-2025-09-scoring,
# bapctools-pass-fail, dmoj, cms), or kattis for the five Kattis-format
# packages; without any, all of them. BUILD_DIR needs only the programs of
# the packages asked for.
#
# For a real judge host use a static build (the `static` preset, see
# docs/judges.md); for trying the packages on this machine any build does.
# OUT_DIR must not exist yet, or be empty.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: make-packages.sh BUILD_DIR OUT_DIR [PACKAGE...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
shift 2

kattis="kattis-legacy-scoring kattis-legacy-pass-fail kattis-2023-07-scoring kattis-2025-09-scoring
bapctools-pass-fail"
packages=""
if [ $# -eq 0 ]; then
  set -- kattis dmoj cms
fi
for package in "$@"; do
  case "$package" in
    kattis) packages="$packages $kattis" ;;
    kattis-legacy-scoring | kattis-legacy-pass-fail | kattis-2023-07-scoring | \
      kattis-2025-09-scoring | bapctools-pass-fail | dmoj | cms)
      packages="$packages $package" ;;
    *)
      echo "make-packages.sh: no example package $package (kattis, dmoj, cms, or one of:" \
        $kattis")" >&2
      exit 2
      ;;
  esac
done

# What the packages asked for need of BUILD_DIR.
needs() {
  case "$1" in
    dmoj) echo single-file/polygon-judge-testlib.cpp ;;
    cms) echo polygon-judge-cms ;;
    *) echo polygon-judge-kattis ;;
  esac
}
for package in $packages; do
  file=$(needs "$package")
  if [ ! -f "$build/$file" ]; then
    echo "make-packages.sh: $build/$file is missing, which $package needs (build it first)" >&2
    exit 2
  fi
done
mkdir -p "$out"
if [ -n "$(ls -A "$out")" ]; then
  echo "make-packages.sh: $out is not empty" >&2
  exit 2
fi

for package in $packages; do
  [ -e "$out/$package" ] && continue
  cp -RL "$here/$package" "$out/"
  case "$package" in
    dmoj)
      cp "$build/single-file/polygon-judge-testlib.cpp" "$out/dmoj/triangulation/checker.cpp"
      ;;
    cms)
      mkdir -p "$out/cms/triangulation/check"
      cp "$build/polygon-judge-cms" "$out/cms/triangulation/check/checker"
      ;;
    *)
      # The validator is the directory that holds the build and run scripts.
      for run in $(find "$out/$package" -path '*output_validator*' -name run); do
        cp "$build/polygon-judge-kattis" "$(dirname "$run")/"
      done
      ;;
  esac
done
