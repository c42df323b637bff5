#!/usr/bin/env bash
# Fails on an include that runs upward between the modules of host/src and ortak/src. The levels
# below go from the top (start-up) to the bottom; a file may include its own module, any module
# of a lower level, and a module of its own level that does not include it back. Every include
# "<path>" is taken to the module of the file it names (host/src first for a host file, then
# ortak/src). Changes nothing.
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

declare -A edges
failures=0
while IFS= read -r -d '' file; do
  from=$(module_of "$file")
  if [ -z "$from" ]; then echo "$file: in no module of the list" >&2; failures=$((failures + 1)); continue; fi
  roots=(ortak/src)
  [[ $file == host/* ]] && roots=(host/src ortak/src)
  while IFS= read -r included; do
    to=""
    for r in "${roots[@]}"; do
      if [ -f "$r/$included" ]; then to=$(module_of "$r/$included"); break; fi
    done
    [ -z "$to" ] || [ "$to" = "$from" ] && continue
    if [ "${level[$to]}" -lt "${level[$from]}" ]; then
      echo "$file: includes \"$included\" of $to, above $from" >&2
      failures=$((failures + 1))
    fi
    edges["$from>$to"]="$file"
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -z -- 'host/src/*.cpp' 'host/src/*.hpp' 'ortak/src/*.cpp' 'ortak/src/*.hpp')

for edge in "${!edges[@]}"; do
  from=${edge%%>*} to=${edge#*>}
  if [ "${level[$from]}" = "${level[$to]}" ] && [ -n "${edges["$to>$from"]:-}" ] && [[ $from < $to ]]; then
    echo "$from and $to include each other (${edges[$edge]}, ${edges["$to>$from"]})" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the module order" >&2
  exit 1
fi
