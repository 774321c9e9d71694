#!/usr/bin/env bash
# Runs the built polygon-checker and polygon-judge-kattis under the limits a
# judge may set: address space from 8 MiB to 1 GiB, a stack of 8 MiB and of
# 1 MiB, a cap on threads, a second of CPU time, every 4 KiB around the
# least address space each file needs, and a control group's memory limit
# from 16 to 64 MiB where the machine lets this script make one. Each run
# on all CPUs is compared with the run pinned to one CPU under the same
# limits: any difference in the verdict, any abort and any empty output
# fails; so does any program ended by a signal under a tiny address space.
#
#   tests/limits_test.sh TOOLS-DIR BUILD-DIR...
#
# TOOLS-DIR is a build with the tests (build/test): its polygon-classes and
# tests/make_answer_file make the files. Each BUILD-DIR holds the two
# programs (build/test, build/static). LIMITS_RUNS sets the runs on all CPUs
# per cell (3).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TOOLS-DIR BUILD-DIR..." >&2
  exit 2
fi
tools=$(cd "$1" && pwd)
shift
runs=${LIMITS_RUNS:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# The files: the jury's best answer for n = 22 (10.8 MB); 10^5 random n = 99
# solutions of different classes (57.6 MB); the same with solution 99000 a
# copy of solution 5, a failure late in the file; and 3000 of them behind a
# count of 100000, with solution 2000 a copy of solution 1, or ending at
# 3000, so that solution 3001 repeats it; 20000 random n = 278 solutions
# (40 MB).
echo "== making the files"
mkdir -p "$work/late" "$work/claims" "$work/repeat"
"$tools/polygon-classes" 22 "$work/Q22.txt" >/dev/null
"$tools/tests/make_answer_file" 99 100000 7 "$work/Q99.txt"
"$tools/tests/make_answer_file" 99 100000 7 "$work/late/Q99.txt" 99000 5
"$tools/tests/make_answer_file" 99 3000 8 "$work/claims/Q99.txt" 2000 1
sed -i '1s/.*/100000/' "$work/claims/Q99.txt"
"$tools/tests/make_answer_file" 99 3000 8 "$work/repeat/Q99.txt"
sed -i '1s/.*/100000/' "$work/repeat/Q99.txt"
"$tools/tests/make_answer_file" 278 20000 9 "$work/QK8.txt"
files=("$work/Q22.txt" "$work/Q99.txt" "$work/late/Q99.txt" "$work/claims/Q99.txt"
  "$work/repeat/Q99.txt" "$work/QK8.txt")
chmod -R a+rX "$work"

# The first CPU this process may run on.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

cells=0
total=0
differences=0
aborts=0
empty=0

# The limits of a run, as the shell that becomes the program sets them on
# itself: address space and stack in KiB, and with cpu_seconds set `ulimit
# -t` that many, with group set the control group it joins. A PREFIX (taskset,
# setpriv, prlimit) runs before them, so that no limit meant for the program
# stops the prefix from starting.
cpu_seconds=""
group=""
limits_script='ulimit -v "$1" -s "$2" || exit 125
[ -z "$3" ] || ulimit -t "$3" || exit 125
[ -z "$4" ] || echo $$ >"$4/cgroup.procs" || exit 125
shift 4
exec "$@"'

# run_checker BIN FILE AS-KIB STACK-KIB [PREFIX...]: the verdict and status.
run_checker() {
  local bin=$1 file=$2 as=$3 stack=$4
  shift 4
  local status=0 out
  out=$("$@" bash -c "$limits_script" limited "$as" "$stack" "$cpu_seconds" "$group" \
    "$bin" "$file" 2>&1) || status=$?
  printf '%s\nstatus %s\n' "$out" "$status"
}

# run_kattis BIN FILE AS-KIB STACK-KIB [PREFIX...]: the status, score and
# judge message, with the file's task size in the input and its count as the
# jury's.
run_kattis() {
  local bin=$1 file=$2 as=$3 stack=$4
  shift 4
  local dir
  dir=$(mktemp -d "$work/feedback.XXXXXX")
  chmod 777 "$dir"
  local status=0
  "$@" bash -c "$limits_script" limited "$as" "$stack" "$cpu_seconds" "$group" \
    "$bin" "$work/$n.in" "$file" "$dir" <"$file" >/dev/null 2>"$dir/stderr" || status=$?
  printf 'status %s\nscore %s\nmessage %s\nerror %s\n' "$status" \
    "$(cat "$dir/score.txt" 2>/dev/null)" "$(cat "$dir/judgemessage.txt" 2>/dev/null)" \
    "$(cat "$dir/stderr")"
  rm -rf "$dir"
}

# The task size a file's name gives, and the input file that says it.
task_size() {
  local n
  n=$(basename "$1" | sed 's/^Q\(..\).*/\1/; s/^0//')
  [ "$n" = K8 ] && n=278
  echo "$n" >"$work/$n.in"
  echo "$n"
}

# check LABEL REFERENCE GOT: one run against the one-CPU run.
check() {
  local label=$1 reference=$2 got=$3
  total=$((total + 1))
  local status
  status=$(printf '%s\n' "$got" | sed -n 's/^status //p' | head -n 1)
  if [ -z "$status" ] || [ "$status" -ge 128 ]; then
    aborts=$((aborts + 1))
    echo "ABORT: $label: $(printf '%q' "$got")" >&2
  # (grep without -q: with pipefail, a grep that quits at its first match
  # could fail the pipeline by the writer's broken pipe.)
  elif ! printf '%s\n' "$got" |
    grep -E '^(OK|In solution|Solutions|The checker|Cannot)|^message .' >/dev/null; then
    empty=$((empty + 1))
    echo "EMPTY: $label: $(printf '%q' "$got")" >&2
  fi
  if [ "$got" != "$reference" ]; then
    differences=$((differences + 1))
    echo "DIFFERENCE: $label: one CPU $(printf '%q' "$reference"), all $(printf '%q' "$got")" >&2
  fi
}

limits_mib=(8 12 16 24 32 48 64 96 128 256 512 1024)
for build in "$@"; do
  build=$(cd "$build" && pwd)
  echo "== $build"
  for file in "${files[@]}"; do
    n=$(task_size "$file")
    for stack in 8192 1024; do
      for mib in "${limits_mib[@]}"; do
        as=$((mib * 1024))
        label="${file#"$work"/} under $mib MiB, stack $stack KiB"
        cells=$((cells + 1))
        ref=$(run_checker "$build/polygon-checker" "$file" "$as" "$stack" taskset -c "$cpu")
        check "polygon-checker $label, one CPU" "$ref" "$ref"
        for _ in $(seq "$runs"); do
          check "polygon-checker $label" "$ref" \
            "$(run_checker "$build/polygon-checker" "$file" "$as" "$stack")"
        done
        ref=$(run_kattis "$build/polygon-judge-kattis" "$file" "$as" "$stack" taskset -c "$cpu")
        check "polygon-judge-kattis $label, one CPU" "$ref" "$ref"
        for _ in $(seq "$runs"); do
          check "polygon-judge-kattis $label" "$ref" \
            "$(run_kattis "$build/polygon-judge-kattis" "$file" "$as" "$stack")"
        done
      done
    done

    # A cap on threads: for a user other than root, RLIMIT_NPROC counts the
    # user's threads, so that with a cap of 1 no thread starts. Root is
    # exempt, so the run becomes nobody.
    as_user=(prlimit --nproc=1:1)
    if [ "$(id -u)" -eq 0 ]; then
      as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1:1)
    fi
    label="${file#"$work"/} with no thread allowed"
    cells=$((cells + 1))
    ref=$(run_checker "$build/polygon-checker" "$file" unlimited 8192 taskset -c "$cpu")
    check "polygon-checker $label" "$ref" \
      "$(run_checker "$build/polygon-checker" "$file" unlimited 8192 "${as_user[@]}")"
    ref=$(run_kattis "$build/polygon-judge-kattis" "$file" unlimited 8192 taskset -c "$cpu")
    check "polygon-judge-kattis $label" "$ref" \
      "$(run_kattis "$build/polygon-judge-kattis" "$file" unlimited 8192 "${as_user[@]}")"
  done
done

# Both programs once pinned to one CPU, then on all CPUs, under the limits
# the globals and the arguments set.
compare_both() {
  local build=$1 file=$2 as=$3 label=$4
  n=$(task_size "$file")
  cells=$((cells + 1))
  local ref
  ref=$(run_checker "$build/polygon-checker" "$file" "$as" 8192 taskset -c "$cpu")
  check "polygon-checker $label, one CPU" "$ref" "$ref"
  check "polygon-checker $label" "$ref" "$(run_checker "$build/polygon-checker" "$file" "$as" 8192)"
  ref=$(run_kattis "$build/polygon-judge-kattis" "$file" "$as" 8192 taskset -c "$cpu")
  check "polygon-judge-kattis $label, one CPU" "$ref" "$ref"
  check "polygon-judge-kattis $label" "$ref" \
    "$(run_kattis "$build/polygon-judge-kattis" "$file" "$as" 8192)"
}

# A second of CPU time: about the pinned run's need on the largest file,
# which the threads' extra CPU time would pass.
echo "== a second of CPU time"
for build in "$@"; do
  build=$(cd "$build" && pwd)
  cpu_seconds=1
  for file in "${files[@]}"; do
    compare_both "$build" "$file" unlimited "${file#"$work"/} with 1 s of CPU time"
  done
  cpu_seconds=""
done

# Every 4 KiB from 96 KiB below the least address space at which the pinned
# checker gives its verdict to 96 KiB above it: the runs on all CPUs must
# make the same allocations as the pinned ones, and so give the same output.
echo "== around the least address space"
for build in "$@"; do
  build=$(cd "$build" && pwd)
  for file in "${files[@]}"; do
    n=$(task_size "$file")
    reference=$(run_checker "$build/polygon-checker" "$file" unlimited 8192 taskset -c "$cpu")
    low=1024
    high=1048576
    while [ $((high - low)) -gt 4 ]; do
      mid=$(((low + high) / 8 * 4))
      if [ "$(run_checker "$build/polygon-checker" "$file" "$mid" 8192 taskset -c "$cpu")" = \
        "$reference" ]; then
        high=$mid
      else
        low=$mid
      fi
    done
    echo "${file#"$work"/}: from $high KiB in $build"
    for as in $(seq $((high - 96)) 4 $((high + 96))); do
      compare_both "$build" "$file" "$as" "${file#"$work"/} under $as KiB"
    done
  done
done

# A tiny address space, from where the C library can start the program up
# to 12 MiB: every program either reports that memory ran out in its own way
# or gives its verdict, and none is ended by a signal. Below the least limit
# at which `--version` exits 0 the program never reaches main: a dynamic one
# fails in the loader with status 127 (below about 5.7 MiB), a static one
# (about 2 MiB, more for a larger program) is ended by glibc's own start-up,
# whose fatal error on a failed allocation is a SIGSEGV. Those limits are
# not the program's to answer for, so each program's scan starts above them.
echo "== tiny address spaces"
signals=0
starts_from() {
  local as=1024
  while [ "$as" -lt 12288 ]; do
    if (ulimit -v "$as" && exec "$1" --version) >/dev/null 2>&1; then
      break
    fi
    as=$((as + 64))
  done
  echo "$as"
}
for build in "$@"; do
  build=$(cd "$build" && pwd)
  echo 99 >"$work/99.in"
  mkdir -p "$work/tiny"
  for program in polygon-checker polygon-judge-kattis polygon-judge-testlib polygon-judge-cms \
    polygon-explain polygon-classes; do
    [ -x "$build/$program" ] || continue
    start=$(starts_from "$build/$program")
    echo "$program starts from $start KiB in $build"
    [ "$start" -ge 2048 ] || start=2048
    for as in $(seq "$start" 64 12288); do
      case $program in
        polygon-checker | polygon-explain) args=("$work/claims/Q99.txt") ;;
        polygon-judge-kattis) args=("$work/99.in" "$work/claims/Q99.txt" "$work/tiny") ;;
        polygon-classes) args=(12) ;;
        *) args=("$work/99.in" "$work/claims/Q99.txt" "$work/claims/Q99.txt") ;;
      esac
      total=$((total + 1))
      status=0
      (ulimit -v "$as" && exec "$build/$program" "${args[@]}") <"$work/claims/Q99.txt" \
        >/dev/null 2>"$work/tiny.err" || status=$?
      if [ "$status" -ge 128 ]; then
        signals=$((signals + 1))
        echo "SIGNAL: $build/$program under $as KiB: $status $(head -c 200 "$work/tiny.err")" >&2
      fi
    done
  done
done
aborts=$((aborts + signals))

# A control group's memory limit, which the address-space limit does not
# show: version 2 where this machine's root group delegates the memory
# controller, else version 1's memory hierarchy. Making a group takes root;
# without one the rows are skipped.
make_group() {
  local mib=$1 dir
  if [ -w /sys/fs/cgroup/cgroup.subtree_control ] &&
    grep -qw memory /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
    echo +memory >/sys/fs/cgroup/cgroup.subtree_control 2>/dev/null || return 1
    dir=$(mktemp -d /sys/fs/cgroup/limits-test.XXXXXX) || return 1
    echo $((mib << 20)) >"$dir/memory.max" || return 1
    [ ! -e "$dir/memory.swap.max" ] || echo 0 >"$dir/memory.swap.max"
  elif [ -w /sys/fs/cgroup/memory ]; then
    dir=$(mktemp -d /sys/fs/cgroup/memory/limits-test.XXXXXX) || return 1
    echo $((mib << 20)) >"$dir/memory.limit_in_bytes" || return 1
    [ ! -e "$dir/memory.memsw.limit_in_bytes" ] ||
      echo $((mib << 20)) >"$dir/memory.memsw.limit_in_bytes"
  else
    return 1
  fi
  echo "$dir"
}

# One run in a fresh group of MIB: its output and status ("status 137" when
# the kernel ended it for memory).
in_group() {
  local mib=$1
  shift
  group=$(make_group "$mib")
  local out
  out=$("$@")
  rmdir "$group" 2>/dev/null || true
  group=""
  printf '%s\n' "$out"
}

echo "== a control group's memory limit"
killed_pinned=0
if probe=$(make_group 64); then
  rmdir "$probe"
  for build in "$@"; do
    build=$(cd "$build" && pwd)
    for file in "$work/Q22.txt" "$work/Q99.txt" "$work/QK8.txt"; do
      n=$(task_size "$file")
      for mib in 16 20 24 32 48 64; do
        label="${file#"$work"/} in a group of $mib MiB"
        cells=$((cells + 1))
        for program in checker kattis; do
          runner=run_checker
          binary=$build/polygon-checker
          if [ $program = kattis ]; then
            runner=run_kattis
            binary=$build/polygon-judge-kattis
          fi
          ref=$(in_group "$mib" $runner "$binary" "$file" unlimited 8192 taskset -c "$cpu")
          got=$(in_group "$mib" $runner "$binary" "$file" unlimited 8192)
          if printf '%s\n' "$ref" | grep '^status 137$' >/dev/null; then
            # The one-CPU run itself needs more than the group allows.
            killed_pinned=$((killed_pinned + 1))
            total=$((total + 1))
          else
            check "$(basename "$binary") $label" "$ref" "$got"
          fi
        done
      done
    done
  done
  echo "control groups: $killed_pinned runs pinned to one CPU needed more than their group"
else
  echo "skipped: no control group with a memory limit can be made here (needs root and" \
    "a writable cgroup v2 root with the memory controller, or v1's memory hierarchy)"
fi

echo "limits: $cells cells, $total runs: $differences differences, $aborts aborts," \
  "$empty empty outputs"
[ "$differences" -eq 0 ] && [ "$aborts" -eq 0 ] && [ "$empty" -eq 0 ]
