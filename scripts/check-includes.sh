#!/usr/bin/env bash
# Fails on an include that runs upward between the modules of host/src and ortak/src, and on a
# forward declaration that stands in for one. The levels below go from the top (start-up) to the
# bottom; a file may include its own module, any module of a lower level, and a module of its own
# level that does not include it back. Every include "<path>" is taken to the module of the file
# it names (host/src first for a host file, then ortak/src); every forward declaration
# ("class Name;", "struct Name;", "enum class Name;") to the module that defines a type of that
# name, and is held to the same order, since it uses that module as an include would. A detail
# header ("<name>_detail.hpp") belongs to its module alone: only that module's sources and its
# other detail headers include it, and no file outside ortak/src/platform names platform::detail,
# so the operating system's file operations declared there stay the real file system's own and
# every module above reaches files through the platform::FileSystem that start-up lends. Changes
# nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

levels=(
  "main"
  "actions"
  "yonetim sihirbaz"
  "baski"
  "surucu printer virtual_printer"
  "messaging"
  "context"
  "device/bluetooth"
  "ayarlar"
  "platform"
  "json printer/goruntu"
  "printer/commands"
  "async text"
)
declare -A level
for i in "${!levels[@]}"; do
  for module in ${levels[i]}; do level[$module]=$i; done
done

# The module of a path under host/src or ortak/src: the longest module name it starts with
# (platform/stand_ins belongs to platform, host/src/main.cpp to main).
module_of() {
  local path=${1#*/src/} best=""
  [ "$path" = main.cpp ] && path=main/
  for module in "${!level[@]}"; do
    if [[ $path == "$module"/* && ${#module} -gt ${#best} ]]; then best=$module; fi
  done
  echo "$best"
}

# Every file git does not ignore, each once: the tracked ones that still exist and the new ones
# not yet added; a failed or empty listing fails the check (scripts/git-files.sh).
source scripts/git-files.sh
git_files files "sources" 'host/src/*.cpp' 'host/src/*.hpp' 'ortak/src/*.cpp' 'ortak/src/*.hpp'

# One pass over every file (comments after "//" left out) names the types each file defines
# ("class Name {", "struct Name : Base {", "enum class Name {", the brace perhaps on a later line)
# and those it only declares ("class Name;", also several in a one-line namespace block; a friend
# declaration names no module), as lines "def|decl <file> <name>".
type_names() {
  awk '
    { line = $0; sub(/\/\/.*/, "", line); gsub(/friend[ \t]+(class|struct)[ \t]+[A-Za-z0-9_]+;/, "", line) }
    match(line, /(^|[^A-Za-z0-9_])(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*([ \t]+final)?[ \t]*(:[^;]*)?(\{.*)?$/) {
      name = substr(line, RSTART, RLENGTH); sub(/^[^A-Za-z_]*(class|struct)[ \t]+/, "", name)
      sub(/[^A-Za-z0-9_].*/, "", name); print "def", FILENAME, name
    }
    {
      rest = line
      while (match(rest, /(^|[^A-Za-z0-9_])(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(:[ \t]*[A-Za-z0-9_:]+[ \t]*)?;/)) {
        name = substr(rest, RSTART, RLENGTH); sub(/^[^A-Za-z_]*(class|struct)[ \t]+/, "", name)
        sub(/[^A-Za-z0-9_].*/, "", name); print "decl", FILENAME, name
        rest = substr(rest, RSTART + RLENGTH)
      }
    }' "$@"
}
declare -A module_of_file definers declared
for file in "${files[@]}"; do module_of_file[$file]=$(module_of "$file"); done
while read -r kind file name; do
  module=${module_of_file[$file]}
  [ -n "$module" ] || continue
  if [ "$kind" = def ]; then
    case " ${definers[$name]:-} " in *" $module "*) ;; *) definers[$name]="${definers[$name]:-} $module" ;; esac
  else
    declared[$file]="${declared[$file]:-} $name"
  fi
done < <(type_names "${files[@]}")

declare -A edges
failures=0
for file in "${files[@]}"; do
  from=${module_of_file[$file]}
  if [ -z "$from" ]; then echo "$file: in no module of the list" >&2; failures=$((failures + 1)); continue; fi
  roots=(ortak/src)
  [[ $file == host/* ]] && roots=(host/src ortak/src)
  while IFS= read -r included; do
    to=""
    for r in "${roots[@]}"; do
      if [ -f "$r/$included" ]; then to=$(module_of "$r/$included"); break; fi
    done
    if [[ $included == *_detail.hpp ]] && [ -n "$to" ] &&
      { [ "$to" != "$from" ] || [[ $file == *.hpp && $file != *_detail.hpp ]]; }; then
      echo "$file: includes \"$included\", a detail header that only the sources of $to include" >&2
      failures=$((failures + 1))
    fi
    [ -z "$to" ] || [ "$to" = "$from" ] && continue
    if [ "${level[$to]}" -lt "${level[$from]}" ]; then
      echo "$file: includes \"$included\" of $to, above $from" >&2
      failures=$((failures + 1))
    fi
    edges["$from>$to"]="$file"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  # A forward declaration of a type that only other modules define uses the highest of them.
  for name in ${declared[$file]:-}; do
    [ -n "${definers[$name]:-}" ] || continue
    case " ${definers[$name]} " in *" $from "*) continue ;; esac
    to=""
    for module in ${definers[$name]}; do
      if [ -z "$to" ] || [ "${level[$module]}" -lt "${level[$to]}" ]; then to=$module; fi
    done
    if [ "${level[$to]}" -lt "${level[$from]}" ]; then
      echo "$file: declares $name of $to, above $from" >&2
      failures=$((failures + 1))
    fi
    edges["$from>$to"]="$file"
  done
done

# The operating system's operations of the platform layer's detail headers, named from above it.
for file in "${files[@]}"; do
  [[ $file == ortak/src/platform/* ]] && continue
  while IFS= read -r line; do
    echo "$file:${line%%:*}: names platform::detail, which only the platform layer uses" >&2
    failures=$((failures + 1))
  done < <(sed 's|//.*||' "$file" | grep -n 'platform::detail' || true)
done

for edge in "${!edges[@]}"; do
  from=${edge%%>*} to=${edge#*>}
  if [ "${level[$from]}" = "${level[$to]}" ] && [ -n "${edges["$to>$from"]:-}" ] && [[ $from < $to ]]; then
    echo "$from and $to include each other (${edges[$edge]}, ${edges["$to>$from"]})" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s), declaration(s) or name(s) against the module order" >&2
  exit 1
fi
