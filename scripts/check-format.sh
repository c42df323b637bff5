#!/usr/bin/env bash
# Lists every C++ file (.cpp, .hpp) that clang-format, with the repository's .clang-format, would
# change, and fails when there is one. It looks at every file git does not ignore: the tracked ones
# and the new ones not yet added (not build/ or .deps/, which .gitignore leaves out). Changes
# nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi

# The listing is read whole before anything is checked: a listing that fails (no repository, one
# git refuses to read) or that names no file fails the check, which would otherwise pass having
# looked at nothing.
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.hpp' >"$listing"; then
  echo "git could not list the C++ files of $root" >&2
  exit 2
fi
files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file") # else tracked, but deleted in the work tree
done < <(LC_ALL=C sort -zu "$listing")
if [ "${#files[@]}" -eq 0 ]; then
  echo "git listed no C++ file in $root" >&2
  exit 2
fi

differ=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "$file"
    differ=$((differ + 1))
  fi
done

if [ "$differ" -ne 0 ]; then
  echo "$differ file(s) differ from clang-format; format them with: clang-format -i FILE..." >&2
  exit 1
fi
