#!/usr/bin/env bash
# A clean clone of this source in DEST, with the working tree's changes
# (changed, new and deleted files, but what .gitignore leaves out) carried
# over, so that a test builds exactly the tree in hand from nothing, as a
# fresh checkout would. DEST must not exist yet.
#
#   tests/clean_clone.sh DEST
set -euo pipefail

if [ $# -ne 1 ] || [ -e "$1" ]; then
  echo "usage: $0 DEST  (DEST must not exist)" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
mkdir -p "$(dirname "$dest")"
git clone --quiet "$source_dir" "$dest"
(cd "$source_dir" &&
  { git diff -z --name-only --diff-filter=d HEAD; git ls-files -z --others --exclude-standard; } |
  tar --null -T - -cf -) | tar -xf - -C "$dest"
(cd "$source_dir" && git diff -z --name-only --diff-filter=D HEAD) |
  (cd "$dest" && xargs -0 -r rm -f --)
