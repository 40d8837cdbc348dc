#!/usr/bin/env bash
# Runs every built fuzz target for N seconds (the first argument, 30 by default) on its
# committed seed corpus fuzz/<target>/corpus. The targets run side by side, one process
# each; inputs they discover go to a scratch directory so the committed corpus stays as it
# is. A crash leaves its reproducer in build-fuzz/fuzz-findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}
bin="$build/fuzz/bin"
findings="$build/fuzz-findings"

if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [seconds]" >&2
  exit 2
fi

names=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [[ -f "$dir/CMakeLists.txt" ]] || continue
  if [[ ! -x "$bin/$name" ]]; then
    echo "fuzz: $bin/$name is not built (cmake --build --preset fuzz)" >&2
    exit 1
  fi
  names+=("$name")
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pids=()
for name in "${names[@]}"; do
  mkdir -p "$scratch/$name" "$findings/$name"
  "$bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$name/" "$scratch/$name" "fuzz/$name/corpus" \
    >"$scratch/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $name clean after ${seconds}s (${runs:-?} executions)"
  else
    echo "fuzz: $name FAILED; its output follows" >&2
    tail -n 60 "$scratch/$name.log" >&2
    status=1
  fi
done
exit $status
