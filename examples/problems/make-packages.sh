#!/bin/sh
# usage: examples/problems/make-packages.sh BUILD_DIR OUT_DIR
#
# Writes complete copies of the example problem packages to OUT_DIR: the
# shared files their symbolic links point to copied in, and the judge
# programs of BUILD_DIR put where each judge looks for them:
#   Kattis formats     polygon-judge-kattis beside the output validator's
#                      build and run scripts
#   DMOJ               checker.cpp, the single-file testlib checker
#                      (BUILD_DIR/single-file/polygon-judge-testlib.cpp)
#   CMS                check/checker, polygon-judge-cms
# For a real judge host use a static build (-DCMAKE_EXE_LINKER_FLAGS=-static,
# see docs/judges.md); for trying the packages on this
# machine any build does. OUT_DIR must not exist yet, or be empty.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: make-packages.sh BUILD_DIR OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
for file in polygon-judge-kattis polygon-judge-cms single-file/polygon-judge-testlib.cpp; do
  if [ ! -f "$build/$file" ]; then
    echo "make-packages.sh: $build/$file is missing (build the project first)" >&2
    exit 2
  fi
done
mkdir -p "$out"
if [ -n "$(ls -A "$out")" ]; then
  echo "make-packages.sh: $out is not empty" >&2
  exit 2
fi

kattis="kattis-legacy-scoring kattis-legacy-pass-fail kattis-2023-07-scoring kattis-2025-09-scoring
bapctools-pass-fail"
for package in $kattis dmoj cms; do
  cp -RL "$here/$package" "$out/"
done
for package in $kattis; do
  # The validator is the directory that holds the build and run scripts.
  for run in $(find "$out/$package" -path '*output_validator*' -name run); do
    cp "$build/polygon-judge-kattis" "$(dirname "$run")/"
  done
done
cp "$build/single-file/polygon-judge-testlib.cpp" "$out/dmoj/triangulation/checker.cpp"
mkdir -p "$out/cms/triangulation/check"
cp "$build/polygon-judge-cms" "$out/cms/triangulation/check/checker"
