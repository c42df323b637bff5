#!/usr/bin/env bash
# Checks that host.exe is a PE32+ executable that imports Windows system DLLs only.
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
[ "$bad" = 0 ] || exit 1
echo "check-exe: $(basename "$exe") imports: $("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
