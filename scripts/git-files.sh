# Sourced by the checks: git_files NAME WHAT PATTERN... fills the array NAME, sorted and each once,
# with every file git does not ignore that matches a pattern (the tracked ones that still exist and
# the new ones not yet added). The listing is read whole first: one that fails (no repository, one
# git refuses to read) or that names no file ends the calling script with exit 2, since a check
# that looked at nothing must not pass. WHAT names the files in those messages.
git_files() {
  local -n git_files_out=$1
  local what=$2 listing file
  shift 2
  listing=$(mktemp)
  if ! git ls-files -z --cached --others --exclude-standard -- "$@" >"$listing"; then
    rm -f "$listing"
    echo "git could not list the $what of $PWD" >&2
    exit 2
  fi
  git_files_out=()
  while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then git_files_out+=("$file"); fi # else tracked, but deleted in the work tree
  done < <(LC_ALL=C sort -zu "$listing")
  rm -f "$listing"
  if [ "${#git_files_out[@]}" -eq 0 ]; then
    echo "git listed no $what in $PWD" >&2
    exit 2
  fi
}
