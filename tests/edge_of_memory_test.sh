#!/usr/bin/env bash
# At the edge of the address space a file needs, the run on all CPUs and the
# run pinned to one CPU must make the same allocations in the same order, so
# that they give the same output under every limit. This finds the least
# `ulimit -v` at which the pinned checker gives its verdict on a small file
# that announces enough solutions for threads, then runs both at every 4 KiB
# from 64 KiB below that limit to 64 KiB above it. It also runs every
# program from 1 MiB up to that limit: none may die of a signal.
#
#   tests/edge_of_memory_test.sh BUILD-DIR
#
# BUILD-DIR is a build with the tests (build/test), without a sanitizer.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD-DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
if ! command -v taskset >/dev/null 2>&1; then
  # CI has util-linux: there the test must run.
  echo "taskset (util-linux) is missing" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 3000 random n = 99 solutions behind a count of 100000: the count asks for
# threads, and solution 3001, which the file does not hold, repeats 3000.
# (Tried before the decision on threads allocated nothing, this file gave
# "ran out of memory" on all CPUs and the verdict pinned, at one limit.)
mkdir -p "$work/feedback"
"$build/tests/make_answer_file" 99 3000 8 "$work/Q99.txt"
sed -i '1s/.*/100000/' "$work/Q99.txt"
echo 99 >"$work/99.in"
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

# checker KIB [PREFIX...]: the checker's output and status under KIB.
checker() {
  local kib=$1
  shift
  (
    ulimit -v "$kib"
    status=0
    out=$("$@" "$build/polygon-checker" "$work/Q99.txt" 2>&1) || status=$?
    printf '%s\nstatus %s\n' "$out" "$status"
  )
}

reference=$(checker unlimited taskset -c "$cpu")
low=1024
high=262144
if [ "$(checker "$high" taskset -c "$cpu")" != "$reference" ]; then
  echo "the pinned checker needs more than $high KiB" >&2
  exit 1
fi
while [ $((high - low)) -gt 4 ]; do
  mid=$(((low + high) / 8 * 4))
  if [ "$(checker "$mid" taskset -c "$cpu")" = "$reference" ]; then high=$mid; else low=$mid; fi
done
echo "the pinned checker gives its verdict from $high KiB"

differences=0
for kib in $(seq $((high - 64)) 4 $((high + 64))); do
  pinned=$(checker "$kib" taskset -c "$cpu")
  spread=$(checker "$kib")
  if [ "$pinned" != "$spread" ]; then
    differences=$((differences + 1))
    echo "DIFFERENCE at $kib KiB: one CPU $(printf '%q' "$pinned"), all $(printf '%q' "$spread")" >&2
  fi
done

signals=0
for kib in $(seq 1024 32 "$high"); do
  for program in polygon-checker polygon-judge-kattis polygon-judge-testlib polygon-judge-cms \
    polygon-explain polygon-classes; do
    case $program in
      polygon-checker | polygon-explain) args=("$work/Q99.txt") ;;
      polygon-judge-kattis) args=("$work/99.in" "$work/Q99.txt" "$work/feedback") ;;
      polygon-classes) args=(12) ;;
      *) args=("$work/99.in" "$work/Q99.txt" "$work/Q99.txt") ;;
    esac
    status=0
    (ulimit -v "$kib" && exec "$build/$program" "${args[@]}") <"$work/Q99.txt" \
      >/dev/null 2>"$work/err" || status=$?
    if [ "$status" -ge 128 ]; then
      signals=$((signals + 1))
      echo "SIGNAL: $program at $kib KiB: status $status: $(head -c 200 "$work/err")" >&2
    fi
  done
done

echo "edge of memory: $differences differences, $signals programs ended by a signal"
[ "$differences" -eq 0 ] && [ "$signals" -eq 0 ]
