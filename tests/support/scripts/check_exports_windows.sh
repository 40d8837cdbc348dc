#!/bin/sh
# Checks a built Windows module the way a packager would: its export table
# holds exactly the entry points, and it imports only system DLLs (and the
# further DLLs named after the module, which it may import besides).
# Usage: check_exports_windows.sh <objdump> <module DLL> [<DLL>...]
set -eu
objdump=$1
module=$2
shift 2
status=0

expected="ExitDll
GetPluginFactory
InitDll
zarnekGetPluginFactory
zarnekModuleEntry
zarnekModuleExit"

# The names of the export table, one a line after "[Ordinal/Name Pointer] Table".
exported=$("$objdump" -p "$module" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' |
  sort -u)
if [ "$exported" != "$expected" ]; then
  echo "exported symbols differ from the entry points:"
  printf '%s\n' "$exported" > exported.$$
  printf '%s\n' "$expected" > expected.$$
  diff expected.$$ exported.$$ || true
  rm -f exported.$$ expected.$$
  status=1
fi

for library in $("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  case $library in
    KERNEL32.dll | msvcrt.dll | USER32.dll | ADVAPI32.dll | api-ms-win-*) continue ;;
  esac
  allowed=no
  for extra in "$@"; do
    [ "$library" = "$extra" ] && allowed=yes
  done
  if [ $allowed = no ]; then
    echo "imports $library"
    status=1
  fi
done
exit $status
