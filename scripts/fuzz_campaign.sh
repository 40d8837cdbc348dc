#!/usr/bin/env bash
# A longer fuzzing campaign on one target: WORKERS processes for SECONDS each
# (1800 and 2 by default), starting from the committed seed corpus
# fuzz/<target>/corpus. What they find is then minimised together with the
# seeds into a fresh folder, build-fuzz/campaign/<target>/merged, which can
# replace the seed corpus: the fewest inputs that still reach every edge the
# campaign reached (hit counts are not kept apart, which keeps the corpus a
# few hundred files). Crashes leave their reproducers in
# build-fuzz/campaign/<target>/findings/. Pin it to cores with taskset.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 target [seconds] [workers]" >&2
  exit 2
}
target=${1:-}
seconds=${2:-1800}
workers=${3:-2}
[[ "$target" =~ ^[a-z0-9_]+$ && -d "fuzz/$target" ]] || usage
[[ "$seconds" =~ ^[0-9]+$ && "$workers" =~ ^[1-9][0-9]*$ ]] || usage

build=${FUZZ_BUILD_DIR:-build-fuzz}
bin="$(pwd)/$build/fuzz/bin/$target"
if [[ ! -x "$bin" ]]; then
  echo "fuzz: $bin is not built (cmake --build --preset fuzz)" >&2
  exit 1
fi

work="$(pwd)/$build/campaign/$target"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/merged" "$work/findings"
cp "fuzz/$target/corpus/"* "$work/corpus/"

# The workers write their logs (fuzz-N.log) into the current folder.
(cd "$work" && "$bin" -jobs="$workers" -workers="$workers" -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" >campaign.log 2>&1) || true

runs=0
for log in "$work"/fuzz-*.log; do
  n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  runs=$((runs + n))
done
"$bin" -merge=1 -use_counters=0 "$work/merged" "$work/corpus" >"$work/merge.log" 2>&1
echo "fuzz: $target ran $runs executions in ${seconds}s on $workers workers"
grep -E 'MERGE-OUTER: [0-9]+ new files' "$work/merge.log" || true
grep -E '^#[0-9]+.*DONE' "$work/merge.log" | tail -n 1 || true
echo "fuzz: minimised corpus of $(ls "$work/merged" | wc -l) files in $work/merged"
findings=$(ls "$work/findings" | wc -l)
if [[ "$findings" -ne 0 ]]; then
  echo "fuzz: $findings findings in $work/findings" >&2
  exit 1
fi
