#!/usr/bin/env bash
# Checks that host.exe is a PE32+ executable that imports Windows system DLLs only and ships
# without debug sections and symbol table (the build keeps them in host.exe.debug).
set -euo pipefail
exe=$1
objdump=x86_64-w64-mingw32-objdump
if ! "$objdump" -f "$exe" | grep -q 'file format pei-x86-64'; then
  echo "check-exe: $exe is not a PE32+ x86-64 executable" >&2
  exit 1
fi
allowed='^((kernel32|msvcrt|ws2_32|mswsock|bcrypt|advapi32|gdi32|user32|shell32|ole32|oleaut32|ntdll|api-ms-win-.*)\.dll|winspool\.drv)$'
bad=0
while read -r dll; do
  if ! echo "${dll,,}" | grep -Eq "$allowed"; then
    echo "check-exe: unexpected import $dll" >&2
    bad=1
  fi
done < <("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')
debug_sections=$("$objdump" -h "$exe" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
if [ -n "$debug_sections" ]; then
  echo "check-exe: $exe carries debug sections: $debug_sections" >&2
  bad=1
fi
if "$objdump" -f "$exe" | grep -q 'HAS_SYMS'; then
  echo "check-exe: $exe carries a symbol table" >&2
  bad=1
fi
[ "$bad" = 0 ] || exit 1
echo "check-exe: $(basename "$exe"), $(stat -c %s "$exe") bytes, no debug sections, imports: $("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
