#!/bin/sh
# Checks a built module the way a packager would: its dynamic symbol table
# exports exactly the entry points, and it needs nothing beyond the C runtime
# and the libraries named after the first two arguments.
# Usage: check_exports.sh <module.so> <sanitized: 0 or 1> [allowed library...]
set -eu
module=$1
sanitized=${2:-0}
shift 2 || shift $#
allowed=" $* "
status=0

expected="GetPluginFactory
ModuleEntry
ModuleExit
bundleEntry
bundleExit
zarnekGetPluginFactory
zarnekModuleEntry
zarnekModuleExit"

# Defined symbols with global, weak or unique binding.
exported=$(readelf --dyn-syms -W "$module" |
  awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") { sub(/@.*/, "", $8); print $8 }' |
  sort -u)
if [ "$exported" != "$expected" ]; then
  echo "exported symbols differ from the entry points:"
  printf '%s\n' "$exported" > exported.$$
  printf '%s\n' "$expected" > expected.$$
  diff expected.$$ exported.$$ || true
  rm -f exported.$$ expected.$$
  status=1
fi

if [ "$sanitized" = "0" ]; then
  needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for library in $needed; do
    case $library in
      libc.so.* | libm.so.* | ld-linux*.so.* | libpthread.so.* | libdl.so.* | librt.so.*) ;;
      *)
        case $allowed in *" $library "*) continue ;; esac
        echo "needs a library beyond the C runtime: $library"
        status=1
        ;;
    esac
  done
fi

[ $status -eq 0 ] && echo "exports and dependencies of $module are as expected"
exit $status
