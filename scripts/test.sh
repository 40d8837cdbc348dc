#!/usr/bin/env bash
# Sets up, builds and runs every check: formatting, identifier naming, the main suite, the
# same suite under AddressSanitizer + UndefinedBehaviorSanitizer, again under clang's
# UndefinedBehaviorSanitizer with the function-type check, the ThreadSanitizer suite, the
# Windows x64 cross-build (MinGW-w64) with its suite under wine, the API reference (no Doxygen
# warning allowed) and a short run of each fuzz target on its seed corpus. Every stage runs
# even when an earlier one fails; the verdict of each is gathered in one summary block at the
# end, and the exit status is non-zero when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

./scripts/setup.sh --all || exit 1

summary=()
failed=0

# Runs one stage, its output both shown and kept in $logs/<name>.log.
stage() {
  local name=$1
  shift
  echo "==== $name"
  if "$@" 2>&1 | tee "$logs/$name.log"; then
    return 0
  fi
  return 1
}

# The "N% tests passed, F tests failed out of T" line of a ctest run.
ctest_verdict() {
  grep -E 'tests passed, [0-9]+ tests? failed out of' "$logs/$1.log" | tail -n 1
}

record() {
  local name=$1 ok=$2 detail=${3:-}
  if [[ $ok == 0 ]]; then
    summary+=("$(printf '%-8s passed  %s' "$name" "$detail")")
  else
    summary+=("$(printf '%-8s FAILED  %s' "$name" "$detail")")
    failed=1
  fi
}

format_check() {
  git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror
}
stage format format_check
record format $? "clang-format --dry-run -Werror on the tracked C++ files"

# Identifier naming (clang-tidy) on the default build's compile database, which
# `cmake --preset default` writes; the suite below builds in the same folder.
naming_check() { cmake --preset default >/dev/null && ./scripts/tidy.sh -j "$jobs"; }
stage naming naming_check
record naming $? "$(grep -E '^naming: ' "$logs/naming.log" | tail -n 1 | sed 's/^naming: //')"

suite() {
  local preset=$1
  cmake --preset "$preset" && cmake --build --preset "$preset" -j"$jobs" &&
    ctest --preset "$preset" -j"$jobs"
}
for preset in default asan ubsan-clang tsan; do
  stage "$preset" suite "$preset"
  record "$preset" $? "$(ctest_verdict "$preset")"
done

# The Windows x64 cross-build and its suite under wine, after default: its test of the class
# IDs reads the Linux build's. One wine server for the whole run, with wine's own services
# started first and apart: a test program would otherwise start a server and services that
# hold its output open for seconds after it ends, or for good. A program that dies under wine
# before it writes a word is run once more (cmake/toolchains/wine_run.py); each such rerun is
# listed after the suite and counted in the summary.
wine_reruns=$logs/wine-reruns.log
windows_suite() {
  local prefix=$PWD/build-windows/wine-prefix status
  export ZARNEK_WINE_RERUN_LOG=$wine_reruns
  : >"$wine_reruns"
  cmake --preset windows && cmake --build --preset windows -j"$jobs" || return 1
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -p || return 1
  WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
  ctest --preset windows -j"$jobs"
  status=$?
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k
  cat "$wine_reruns"
  return $status
}
stage windows windows_suite
record windows $? "$(ctest_verdict windows), $(wc -l <"$wine_reruns") reruns after a start-up failure under wine"

# The guide's code excerpts against the files they quote, and the API reference from the
# headers' comments where Doxygen is installed; any Doxygen warning fails the stage.
docs_run() {
  python3 docs/check_excerpts.py docs/writing-a-plugin.md || return 1
  command -v doxygen >/dev/null || { echo "doxygen not installed: no API reference"; return 0; }
  cmake --preset default >/dev/null && cmake --build --preset default --target zarnek_docs
}
stage docs docs_run
status=$?
warnings=$(grep -cE ': (warning|error): ' "$logs/docs.log")
[[ $warnings -gt 0 ]] && status=1
record docs $status "$(grep -E '^excerpts: ' "$logs/docs.log"), $warnings Doxygen warnings"

if ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
  fuzz_run() { cmake --preset fuzz && cmake --build --preset fuzz -j"$jobs" && ./scripts/fuzz.sh 30; }
  stage fuzz fuzz_run
  status=$?
  record fuzz $status "$(grep -c '^fuzz: .* clean after' "$logs/fuzz.log") targets clean"
  while IFS= read -r line; do summary+=("         $line"); done \
    < <(grep -E '^fuzz: ' "$logs/fuzz.log")
fi

echo
echo "==== summary"
printf '%s\n' "${summary[@]}"
exit $failed
