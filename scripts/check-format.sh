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

source scripts/git-files.sh
git_files files "C++ files" '*.cpp' '*.hpp'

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
