#!/usr/bin/env bash
# Checks the packages that `cmake --workflow --preset package` writes:
# - each is unpacked into a temporary directory and holds the programs, their
#   manual pages and the documentation where the install rules put them, and
#   nothing else; its programs judge the shipped example from there, and
#   each --version names the version of project(); its README and manual
#   (docs/*.md) are the source's, and their links between them hold;
# - every manual page renders without a warning from man;
# - the .deb: its control fields, lintian --pedantic --display-info finds
#   no error, warning, info or pedantic issue (overrides only with their
#   reason), and its programs are hardened (tests/hardening_check.sh);
# - the .tar.gz: its programs are statically linked (no loader, no library;
#   static PIE with full RELRO where the toolchain links one) or need
#   nothing newer than glibc 2.17, so they start on any x86-64 Linux of the
#   last ten years;
# - the .deb installs beside Debian's explain package and is removed without
#   a trace (as root, with apt-get; required under CI, where CI is set);
# - a second clean build of a clone elsewhere, without SOURCE_DATE_EPOCH,
#   gives the same packages byte for byte;
# - the Windows programs of the .zip get the whole Wine run of
#   tests/windows_end_to_end.sh.
#
#   tests/package_test.sh [DIR]   (DIR defaults to build/package)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
packages=$(cd "${1:-$source_dir/build/package}" && pwd)
version=$(sed -n 's/^project(polygon_checker VERSION \([0-9.]*\) .*/\1/p' \
  "$source_dir/CMakeLists.txt")
if [ -z "$version" ]; then
  echo "no project version in CMakeLists.txt" >&2
  exit 2
fi
programs=(polygon-checker polygon-classes polygon-explain
  polygon-judge-testlib polygon-judge-testlib-pass-fail polygon-judge-kattis
  polygon-judge-cms polygon-judge-cms-pass-fail)
# The single-file testlib checkers, in every package.
single_files=(share/polygon-checker/polygon-judge-testlib.cpp
  share/polygon-checker/polygon-judge-testlib-pass-fail.cpp)
# The manual's pages, as the README links to them.
manual=()
for page in "$source_dir"/docs/*.md; do
  manual+=("docs/${page##*/}")
done
if [ "${#manual[@]}" -eq 0 ]; then
  echo "no manual in $source_dir/docs" >&2
  exit 2
fi
in_ci=""
[ -n "${CI:-}" ] && in_ci=yes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/Q04.txt" "$work/Q04.txt"
printf '2\n1 3 1 4 1 5\n2 4 2 5 2 6\n' >"$work/E04.txt"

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

# Runs the checker at $1 from the directory holding the answer files.
verdicts() {
  local checker=$1
  check "$checker Q04.txt" "$(cd "$work" && "$checker" Q04.txt; echo "status $?")" \
    $'2\nOK\nstatus 0'
  check "$checker E04.txt" "$(cd "$work" && "$checker" E04.txt)" \
    $'0\nSolutions 1 and 2 are equivalent'
}

# versions BIN: the first line of each program's --version (but the
# checker's, whose argument is always an answer file).
versions() {
  local program
  for program in "${programs[@]:1}"; do
    check "$1/$program --version" "$("$1/$program" --version | head -1; echo "status ${PIPESTATUS[0]}")" \
      "$program $version"$'\nstatus 0'
  done
}

# debian_name FILE: the name of FILE (README.md, docs/NAME.md) in the .deb,
# where, as Debian's dh_compress does, a file larger than 4 KiB is gzipped.
debian_name() {
  if [ "$(stat -c %s "$source_dir/$1")" -gt 4096 ]; then echo "$1.gz"; else echo "$1"; fi
}

# contents TREE PREFIX PROGRAM-SUFFIX FILES...: the programs are in
# PREFIX/bin, their manual pages (but on Windows) in PREFIX/share/man/man1,
# the README and the manual in PREFIX/share/doc/polygon-checker (gzipped
# where Debian would, in the .deb: TREE deb), FILES (paths below PREFIX)
# where they say, and nothing is elsewhere.
contents() {
  local tree=$1 prefix=$2 suffix=$3
  shift 3
  local expected=() program file
  for program in "${programs[@]}"; do
    # The contestant's checker keeps its short name on Windows.
    if [ "$suffix" = .exe ] && [ "$program" = polygon-checker ]; then
      expected+=("$prefix/bin/checker.exe")
    else
      expected+=("$prefix/bin/$program$suffix")
    fi
    if [ "$suffix" != .exe ]; then
      expected+=("$prefix/share/man/man1/$program.1.gz")
    fi
  done
  for file in README.md "${manual[@]}"; do
    [ "$tree" = deb ] && file=$(debian_name "$file")
    expected+=("$prefix/share/doc/polygon-checker/$file")
  done
  for file in "$@"; do
    expected+=("$prefix/$file")
  done
  check "$tree: its files" "$(cd "$work/$tree" && find . -type f -o -type l | sed 's|^\./||' | sort)" \
    "$(printf '%s\n' "${expected[@]}" | sort)"
}

# documentation DIR [deb]: the README and the manual in DIR are the source's
# (gzipped where Debian would, with deb), and each link from one to another
# (the README's docs/NAME.md, a page's NAME.md, with or without #anchor)
# names a file that is there, as it is or gzipped.
documentation() {
  local dir=$1 deb=${2:-} file name target
  for file in README.md "${manual[@]}"; do
    name=$file
    [ -n "$deb" ] && name=$(debian_name "$file")
    if [ "$name" != "$file" ]; then
      check "$file in $dir is the source's, gzipped" \
        "$(gzip -dc "$dir/$name" 2>&1 | cmp - "$source_dir/$file" 2>&1 && echo same)" same
    else
      check "$file in $dir is the source's" "$(cmp "$dir/$file" "$source_dir/$file" 2>&1 && echo same)" same
    fi
  done
  for file in README.md "${manual[@]}"; do
    name=$file
    [ -n "$deb" ] && name=$(debian_name "$file")
    while IFS= read -r target; do
      check "$file links to $target, which is installed" \
        "$(cd "$(dirname "$dir/$name")" && { [ -f "$target" ] || [ -f "$target.gz" ]; } && echo yes)" yes
    done < <(zcat -f "$dir/$name" | grep -o '](\([a-z]*/\)\{0,1\}[a-z_-]*\.md' | sed 's/^](//' | sort -u)
  done
}

# third_party DIR SOURCE...: DIR (share/doc/polygon-checker/third-party of a
# statically linked build) holds a README naming the libraries linked in,
# the copyright file of each SOURCE package (a prefix such as gcc- will do)
# with every licence text it names from /usr/share/common-licenses, and
# nothing else. Sets notices to the files there, for contents.
third_party() {
  local dir=$1 source file licence
  shift
  check "$dir/README names the libraries linked in" \
    "$(grep -c '^  linked in: ' "$dir/README" 2>/dev/null)" "$#"
  local expected=(README)
  for source in "$@"; do
    file=$(cd "$dir" && ls -- "$source"*.copyright 2>/dev/null | head -1)
    check "$dir holds the copyright file of $source" "$([ -n "$file" ] && echo yes)" yes
    [ -n "$file" ] || continue
    expected+=("$file")
    check "$dir/README names $file" "$(grep -c "terms: $file;" "$dir/README")" 1
    while IFS= read -r licence; do
      [ -e "$licence" ] || continue
      licence=$(basename "$(realpath "$licence")")
      check "$dir has the text of $licence, which $file names" \
        "$(cmp "$dir/$licence" "/usr/share/common-licenses/$licence" 2>&1 && echo same)" same
      expected+=("$licence")
    done < <(grep -o '/usr/share/common-licenses/[A-Za-z0-9][A-Za-z0-9.+-]*[A-Za-z0-9+]' "$dir/$file")
  done
  check "$dir holds the notices and nothing else" "$(cd "$dir" && ls | sort)" \
    "$(printf '%s\n' "${expected[@]}" | sort -u)"
  mapfile -t notices < <(cd "$dir" && ls | sed 's|^|share/doc/polygon-checker/third-party/|')
}

# manual_pages DIR: each page renders, without a warning, with its name and
# the version.
manual_pages() {
  local page program
  for program in "${programs[@]}"; do
    page="$1/$program.1.gz"
    # What lintian runs on each page.
    check "man --warnings on $program.1.gz" \
      "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" ""
    local text
    # Wide enough for the longest name in the header and footer lines.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=120 man -P cat -l "$page" 2>&1)
    check "$program.1.gz renders its NAME line" \
      "$(sed -n '/^NAME/{n;p}' <<<"$text" | tr -s ' ' | sed 's/^ *//' | cut -d' ' -f1-2)" "$program -"
    check "$program.1.gz names the version" \
      "$(tail -1 <<<"$text" | grep -o "$program $version")" "$program $version"
  done
}

echo "== the .deb"
deb="$packages/polygon-checker_${version}_amd64.deb"
check ".deb file" "$(ls "$deb" 2>&1)" "$deb"
check "package name" "$(dpkg-deb -f "$deb" Package)" polygon-checker
check "package version" "$(dpkg-deb -f "$deb" Version)" "$version"
check "depends on the C library" "$(dpkg-deb -f "$deb" Depends | grep -o 'libc6 ')" 'libc6 '
check "a maintainer with an e-mail address" \
  "$(dpkg-deb -f "$deb" Maintainer | grep -cE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$')" 1
check "a home page" "$(dpkg-deb -f "$deb" Homepage | grep -cE '^https?://')" 1
description=$(dpkg-deb -f "$deb" Description)
for program in "${programs[@]}"; do
  check "the description names $program" "$(grep -qw -- "$program" <<<"$description" && echo yes)" yes
done
check "the description's lines fit 80 columns" "$(awk 'length > 79' <<<"$description")" ""
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
overrides=usr/share/lintian/overrides/polygon-checker
if [ -f "$work/deb/$overrides" ]; then
  # An override only with its reason written above it.
  check "each lintian override has its reason" \
    "$(awk '/^#/ { reason = 1; next } /^$/ { reason = 0; next } !reason { print } { reason = 0 }' \
      "$work/deb/$overrides")" ""
  contents deb usr "" share/doc/polygon-checker/copyright share/doc/polygon-checker/changelog.gz \
    share/lintian/overrides/polygon-checker "${single_files[@]}"
else
  contents deb usr "" share/doc/polygon-checker/copyright share/doc/polygon-checker/changelog.gz \
    "${single_files[@]}"
fi
check "the copyright file is machine-readable" \
  "$(head -1 "$work/deb/usr/share/doc/polygon-checker/copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "the copyright file holds the licence" \
  "$(grep -c '^ Permission is hereby granted, free of charge' \
    "$work/deb/usr/share/doc/polygon-checker/copyright")" 1
gzip -dc "$work/deb/usr/share/doc/polygon-checker/changelog.gz" >"$work/changelog"
check "the Debian changelog's latest version" \
  "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" "$version"
manual_pages "$work/deb/usr/share/man/man1"
documentation "$work/deb/usr/share/doc/polygon-checker" deb
verdicts "$work/deb/usr/bin/polygon-checker"
versions "$work/deb/usr/bin"
check "polygon-classes from the .deb" "$("$work/deb/usr/bin/polygon-classes" 10)" 35

echo "== lintian"
if command -v lintian >/dev/null 2>&1; then
  status=0
  lintian -i -E --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" \
    >"$work/lintian" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian" || true
  errors=$(grep -c '^E: ' "$work/lintian" || true)
  warnings=$(grep -c '^W: ' "$work/lintian" || true)
  infos=$(grep -c '^I: ' "$work/lintian" || true)
  pedantic=$(grep -c '^P: ' "$work/lintian" || true)
  echo "lintian: $errors errors, $warnings warnings, $infos infos, $pedantic pedantic"
  check "lintian --pedantic --display-info" \
    "$status: $errors errors, $warnings warnings, $infos infos, $pedantic pedantic" \
    "0: 0 errors, 0 warnings, 0 infos, 0 pedantic"
elif [ -n "$in_ci" ]; then
  check "lintian is installed" no yes
else
  echo "lintian is not installed: skipped (apt-get install -y lintian)"
fi

echo "== hardening of the .deb's programs"
status=0
bash "$source_dir/tests/hardening_check.sh" "$work/deb/usr/bin" || status=$?
if [ "$status" -eq 77 ]; then
  echo "hardening-check is not installed: skipped (apt-get install -y devscripts)"
else
  check "hardening-check on the .deb's programs" "$status" 0
fi

echo "== the .tar.gz"
tgz="$packages/polygon-checker-${version}-Linux.tar.gz"
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
top="polygon-checker-${version}-Linux"
third_party "$work/tgz/$top/share/doc/polygon-checker/third-party" glibc gcc-
contents tgz "$top" "" share/doc/polygon-checker/LICENSE share/doc/polygon-checker/CHANGELOG.md \
  "${single_files[@]}" "${notices[@]}"
manual_pages "$work/tgz/$top/share/man/man1"
documentation "$work/tgz/$top/share/doc/polygon-checker"
verdicts "$work/tgz/$top/bin/polygon-checker"
versions "$work/tgz/$top/bin"
# Statically linked: no program interpreter and no library asked for, so a
# program starts without a loader or any library of the system. Where this
# toolchain links static PIE, the build makes them so: position-independent
# (ELF type DYN) with full RELRO (read-only relocations, bound at start). A
# dynamic program would have to need nothing newer than glibc 2.17 (2012),
# what every x86-64 Linux of the last ten years has.
static_pie=""
printf 'int main() { return 0; }\n' >"$work/probe.cc"
if g++ -static-pie -o "$work/probe" "$work/probe.cc" >/dev/null 2>&1; then static_pie=yes; fi
for program in "${programs[@]}"; do
  binary="$work/tgz/$top/bin/$program"
  headers=$(LC_ALL=C readelf -lW "$binary" 2>&1)
  dynamic=$(LC_ALL=C readelf -dW "$binary" 2>&1)
  if ! grep -q 'INTERP' <<<"$headers" && ! grep -q '(NEEDED)' <<<"$dynamic"; then
    check "$program in the .tar.gz needs no loader and no library" yes yes
    if [ -n "$static_pie" ]; then
      check "$program in the .tar.gz is a static PIE" \
        "$(LC_ALL=C readelf -hW "$binary" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')" DYN
      check "$program in the .tar.gz has full RELRO" \
        "$(grep -c 'GNU_RELRO' <<<"$headers") $(grep -c 'Flags: NOW' <<<"$dynamic")" "1 1"
    fi
  else
    newest=$(objdump -T "$binary" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1 ||
      true)
    check "$program in the .tar.gz needs glibc 2.17 at most (needs ${newest:-none})" \
      "$(printf '%s\n' "${newest:-0}" 2.17 | sort -V | tail -1)" 2.17
    check "$program in the .tar.gz needs no C++ library" \
      "$(grep -c 'NEEDED.*libstdc++' <<<"$dynamic" || true)" 0
  fi
done

# The oldest kernel the static C library starts on: 3.10 (2013) or older.
abi=$(LC_ALL=C readelf -n "$work/tgz/$top/bin/polygon-checker" | sed -n 's/.*OS: Linux, ABI: //p')
check "the .tar.gz programs' oldest kernel ($abi) is 3.10 or older" \
  "$(printf '%s\n' "${abi:-none}" 3.10 | sort -V | tail -1)" 3.10
# A file large enough to be read and checked on several threads.
check "the static polygon-classes writes Q22.txt" \
  "$(cd "$work" && "$work/tgz/$top/bin/polygon-classes" 22 Q22.txt)" 93169
check "the static polygon-checker on Q22.txt, on several threads" \
  "$(cd "$work" && "$work/tgz/$top/bin/polygon-checker" Q22.txt)" $'93169\nOK'

echo "== the .zip"
zip="$packages/polygon-checker-${version}-win64.zip"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
top="polygon-checker-${version}-win64"
third_party "$work/zip/$top/share/doc/polygon-checker/third-party" mingw-w64 gcc-mingw-w64
contents zip "$top" .exe share/doc/polygon-checker/LICENSE share/doc/polygon-checker/CHANGELOG.md \
  "${single_files[@]}" "${notices[@]}"
documentation "$work/zip/$top/share/doc/polygon-checker"
for doc in LICENSE CHANGELOG.md; do
  check "$doc in the .zip" "$(cmp "$work/zip/$top/share/doc/polygon-checker/$doc" \
    "$source_dir/$doc" && echo same)" same
done

echo "== the web page's .zip"
web="$packages/polygon-checker-${version}-web.zip"
mkdir "$work/web"
(cd "$work/web" && cmake -E tar xf "$web")
check "the web .zip holds the page and its script, nothing else" \
  "$(cd "$work/web" && find . -type f | sort | tr '\n' ' ')" \
  "./polygon-checker-${version}-web/index.html ./polygon-checker-${version}-web/polygon-checker.js "
check "the page loads its script by a relative name" \
  "$(grep -c 'src="polygon-checker.js"' "$work/web/polygon-checker-${version}-web/index.html")" 1

echo "== reproducible: a second clean build in another folder"
# The packages in DIR come from a clean build without SOURCE_DATE_EPOCH, as
# CI makes them. A clone of this source (with the working tree's changes
# over it), in a folder of another name and depth, is built the same way,
# SOURCE_DATE_EPOCH unset, and every package must be the same byte for byte:
# the build writes the last commit's time for every date by itself.
if command -v git >/dev/null 2>&1 && git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  clone="$work/elsewhere/again/polygon-checker"
  bash "$source_dir/tests/clean_clone.sh" "$clone"
  status=0
  (cd "$clone" && env -u SOURCE_DATE_EPOCH cmake --workflow --preset package \
    >"$work/rebuild.log" 2>&1) || status=$?
  check "the second package build" "$status" 0
  [ "$status" -eq 0 ] || tail -30 "$work/rebuild.log" >&2
  for package in "polygon-checker_${version}_amd64.deb" "polygon-checker-${version}-Linux.tar.gz" \
    "polygon-checker-${version}-win64.zip" "polygon-checker-${version}-web.zip"; do
    same=$(cmp "$packages/$package" "$clone/build/package/$package" 2>&1 && echo same)
    check "$package from the second build is the same" "$same" same
    if [ "$same" != same ] && [ -f "$clone/build/package/$package" ]; then
      echo "  bytes that differ (offset, octal values): $(cmp -l "$packages/$package" \
        "$clone/build/package/$package" 2>/dev/null | head -8 | tr -s ' ' | tr '\n' ';')" >&2
    fi
  done
elif [ -n "$in_ci" ]; then
  check "git, for the second build from a clone" no yes
else
  echo "skipped: the second build needs git and a git checkout"
fi

echo "== the .deb installed beside Debian's explain, then removed"
# As root, or through sudo where it needs no password.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(no-root)
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then as_root=(sudo -n); fi
fi
if [ "${as_root[*]}" != no-root ] && command -v apt-get >/dev/null 2>&1 &&
  dpkg-query -W -f '${Status}' explain 2>/dev/null | grep -q 'ok installed'; then
  if dpkg-query -W -f '${Status}' polygon-checker 2>/dev/null | grep -q 'installed'; then
    check "polygon-checker is not installed before the test" installed "not installed"
  else
    # The files of explain, each with its checksum.
    explain_files() {
      local file
      dpkg-query -L explain | while IFS= read -r file; do
        if [ -f "$file" ]; then md5sum "$file"; fi
      done | sort
    }
    explain_before=$(explain_files)
    status=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" \
      >"$work/apt.log" 2>&1 || status=$?
    check "apt-get install of the .deb beside explain" "$status" 0
    [ "$status" -eq 0 ] || cat "$work/apt.log" >&2
    check "/usr/bin/explain is still explain's" "$(dpkg-query -S /usr/bin/explain)" \
      "explain: /usr/bin/explain"
    verdicts /usr/bin/polygon-checker
    check "man finds polygon-classes(1)" "$(man -w polygon-classes)" \
      /usr/share/man/man1/polygon-classes.1.gz
    installed_files=$(dpkg-query -L polygon-checker)
    status=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y polygon-checker \
      >"$work/apt.log" 2>&1 || status=$?
    check "apt-get purge of polygon-checker" "$status" 0
    [ "$status" -eq 0 ] || cat "$work/apt.log" >&2
    check "polygon-checker is gone from dpkg's database" \
      "$(dpkg-query -W -f '${Status}' polygon-checker 2>/dev/null || true)" ""
    left=$(while IFS= read -r file; do
      # Directories that other packages share stay.
      if [ -e "$file" ] && [ ! -d "$file" ]; then echo "$file"; fi
      if [ -d "$file" ] && [[ $file == */polygon-checker ]]; then echo "$file"; fi
    done <<<"$installed_files")
    check "nothing of the package is left" "$left" ""
    check "explain's files are as they were" \
      "$(explain_files)" "$explain_before"
  fi
elif [ -n "$in_ci" ]; then
  check "root (or sudo), apt-get and Debian's explain package for the install test" no yes
else
  echo "skipped: needs root (or sudo), apt-get and Debian's explain package" \
    "(apt-get install -y explain)"
fi

echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

bash "$source_dir/tests/windows_end_to_end.sh" "$work/zip/$top/bin"
