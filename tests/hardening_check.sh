#!/usr/bin/env bash
# hardening-check (devscripts) on every program in DIR (the unpacked .deb's
# usr/bin): each of its checks must say yes, but where the tool cannot tell
# from the binary what the build did:
# - Fortify Source functions: a program whose only fortifiable calls take a
#   buffer of a size known at run time alone (read, memcpy, memmove,
#   memset) has nothing to check, and the tool says "no, only unprotected
#   functions found"; that is accepted when at least one program of DIR
#   has protected functions, which shows that the build fortified.
# - Control flow integrity: the tool looks for the IBT and SHSTK markings,
#   which the linker keeps only when every object linked in has them; where
#   this toolchain's own start files lack them (Debian 12's glibc), no
#   program can have them, and the program must show that it was compiled
#   for them instead: endbr64 at its functions' entries.
# - Stack clash protection: "unknown" when no function has a frame large
#   enough to be probed.
#
#   tests/hardening_check.sh DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
if ! command -v hardening-check >/dev/null 2>&1; then
  echo "hardening-check (devscripts) is not installed"
  if [ -n "${CI:-}" ]; then exit 1; fi
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whether a program linked here with -fcf-protection can carry the markings.
cet_toolchain=""
printf 'int main() { return 0; }\n' >"$work/probe.c"
if gcc -fcf-protection -o "$work/probe" "$work/probe.c" >/dev/null 2>&1 &&
  LC_ALL=C readelf -n "$work/probe" | grep -q 'x86 feature: IBT, SHSTK'; then
  cet_toolchain=yes
fi

failed=0
fortified=0
programs=0
fail() {
  echo "FAIL: $1" >&2
  failed=$((failed + 1))
}
for program in "$dir"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  programs=$((programs + 1))
  name=$(basename "$program")
  report=$(LC_ALL=C hardening-check -v "$program" 2>&1 || true)
  while IFS= read -r line; do
    case "$line" in
      " Fortify Source functions: yes"*) fortified=$((fortified + 1)) ;;
      " Fortify Source functions: no, only unprotected functions found!")
        others=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -v -x -E 'read|memcpy|memmove|memset' ||
          true)
        [ -z "$others" ] || fail "$name: unprotected $(tr '\n' ' ' <<<"$others")" ;;
      " Control flow integrity: yes") ;;
      " Control flow integrity: no, not found!")
        if [ -n "$cet_toolchain" ]; then
          fail "$name: no control-flow protection"
        elif [ "$(objdump -d --no-show-raw-insn "$program" | grep -c 'endbr64' || true)" -eq 0 ]; then
          fail "$name: not compiled with -fcf-protection (no endbr64)"
        fi ;;
      " Stack clash protection: yes" | " Stack clash protection: unknown"*) ;;
      " "*": yes"*) ;;
      " "*": "*) fail "$name:$line" ;;
    esac
  done < <(grep -E '^ [A-Z]' <<<"$report")
  echo "$name: $(grep -E '^ [A-Z]' <<<"$report" | sed -E 's/^ ([^:]*): ([a-z]+).*/\1 \2/' |
    tr '\n' ',' | sed 's/,$//; s/,/, /g')"
done
[ "$programs" -gt 0 ] || fail "no program in $dir"
[ "$fortified" -gt 0 ] || fail "no program in $dir has fortified functions"
[ -n "$cet_toolchain" ] ||
  echo "(this toolchain's start files carry no IBT/SHSTK marking: control-flow protection checked by endbr64)"
echo "hardening: $programs programs, $failed failed"
[ "$failed" -eq 0 ]
