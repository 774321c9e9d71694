#!/usr/bin/env bash
# The Debian source package (debian/) built as Debian builds it: in a clean
# clone of this source (tests/clean_clone.sh), `dpkg-buildpackage -us -uc -b`
# must succeed with its tests run under dh_auto_test, and then
# - lintian --pedantic -i -E --display-info on the .changes finds nothing;
# - tests/hardening_check.sh passes on the .deb's programs;
# - Debian's build flags reached the build: CXXFLAGS (-Werror=format-security,
#   -ffile-prefix-map), CPPFLAGS (-Wdate-time -D_FORTIFY_SOURCE=2) on the
#   compile lines, LDFLAGS (-Wl,-z,relro -Wl,-z,now) on the link lines;
# - with CPACK-DEB (the package preset's .deb), the two hold the same files
#   with the same modes, the same control fields but Installed-Size, and
#   every file but the programs byte for byte the same; the programs give
#   the same --version.
#
#   tests/debian_package_test.sh [CPACK-DEB]
#
# Needs dpkg-buildpackage (dpkg-dev), debhelper and the Build-Depends of
# debian/control, lintian, and hardening-check (devscripts); without them it
# is skipped (exit 77), but under CI (CI set), where that fails.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cpack_deb=""
if [ $# -ge 1 ]; then
  cpack_deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi
missing=""
for tool in dpkg-buildpackage dh lintian hardening-check git; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -z "$missing" ] && ! (cd "$source_dir" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  missing=" the Build-Depends of debian/control ($(cd "$source_dir" && dpkg-checkbuilddeps 2>&1 |
    sed 's/.*Unmet build dependencies: //'))"
fi
if [ -n "$missing" ]; then
  echo "missing:$missing"
  if [ -n "${CI:-}" ]; then exit 1; fi
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    echo "FAIL: $1: expected $(printf '%q' "$3"), got $(printf '%q' "$2")" >&2
    failed=$((failed + 1))
  fi
}

echo "== dpkg-buildpackage -us -uc -b in a clean clone"
clone="$work/src/polygon-checker"
bash "$source_dir/tests/clean_clone.sh" "$clone"
status=0
(cd "$clone" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=4}" \
  dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) || status=$?
check "dpkg-buildpackage" "$status" 0
if [ "$status" -ne 0 ]; then
  tail -40 "$work/build.log" >&2
  echo "debian package: $passed passed, $failed failed"
  exit 1
fi
version=$(dpkg-parsechangelog -l "$clone/debian/changelog" -S Version)
changes="$work/src/polygon-checker_${version}_amd64.changes"
deb="$work/src/polygon-checker_${version}_amd64.deb"
check "the .changes and the .deb" "$(ls "$changes" "$deb" 2>&1 | wc -l)" 2
if [[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]]; then
  check "the tests ran under dh_auto_test and passed" \
    "$(grep -c '^100% tests passed, 0 tests failed' "$work/build.log")" 1
fi

echo "== lintian on the .changes"
status=0
lintian --pedantic -i -E --display-info --fail-on error,warning,info,pedantic "$changes" \
  >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian" || true
check "lintian --pedantic -i -E --display-info finds nothing" \
  "$status $(grep -c '^[EWIPX]: ' "$work/lintian" || true)" "0 0"

echo "== hardening"
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
status=0
bash "$source_dir/tests/hardening_check.sh" "$work/deb/usr/bin" || status=$?
check "hardening-check on the programs" "$status" 0

echo "== Debian's build flags in the build"
compile=$(grep -E -m1 ' -c [^ ]*/checker/main\.cc$' "$work/build.log" || true)
link=$(grep -E -m1 ' -o polygon-checker ' "$work/build.log" || true)
for flag in -Werror=format-security -ffile-prefix-map= -Wdate-time -D_FORTIFY_SOURCE=2; do
  check "compile lines take $flag" "$(grep -c -- " $flag" <<<"$compile")" 1
done
check "link lines take LDFLAGS (-Wl,-z,relro -Wl,-z,now)" \
  "$(grep -c -- ' -Wl,-z,relro -Wl,-z,now ' <<<"$link")" 1

if [ -n "$cpack_deb" ]; then
  echo "== the same as the CPack .deb"
  mkdir "$work/cpack"
  dpkg-deb -x "$cpack_deb" "$work/cpack"
  listing() { dpkg-deb -c "$1" | awk '$6 != "./" { print $1, $6 }'; }
  check "the same files with the same modes" "$(listing "$deb")" "$(listing "$cpack_deb")"
  for field in Package Version Architecture Section Priority Maintainer Homepage Depends \
    Description; do
    check "the same $field" "$(dpkg-deb -f "$deb" "$field")" "$(dpkg-deb -f "$cpack_deb" "$field")"
  done
  while IFS= read -r file; do
    check "$file is the same" "$(cmp "$work/deb/$file" "$work/cpack/$file" 2>&1 && echo same)" same
  done < <(cd "$work/deb" && find . -type f ! -path './usr/bin/*' | sort)
  for program in "$work/deb/usr/bin/"polygon-*; do
    name=$(basename "$program")
    [ "$name" = polygon-checker ] && continue
    check "$name --version" "$("$program" --version)" "$("$work/cpack/usr/bin/$name" --version)"
  done
fi

echo "debian package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
