#!/usr/bin/env bash
# Wall time of sondrel-render on a 10-minute 44.1 kHz stereo float WAV against
# a plain `sox IN OUT` copy of the same file, run alternately in the same
# minutes, in /dev/shm (tmpfs) so that the disk does not decide the figures.
# Prints the min and median of each and the ratios of the medians and of the
# minima. More tools (say an older build) can be given and are timed in the
# same rounds; --cores LIST pins every run with taskset.
#
#   scripts/render_vs_copy.sh [--cores LIST] [--runs N] [TOOL ...]
#
# TOOL defaults to build/tools/sondrel-render/sondrel-render; each renders
# through build/Sondrel.vst3. Needs sox (scripts/setup.sh --all installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

cores=
runs=7
tools=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) tools+=("$(realpath "$1")"); shift ;;
  esac
done
[[ ${#tools[@]} -gt 0 ]] || tools=("$PWD/build/tools/sondrel-render/sondrel-render")
bundle=$PWD/build/Sondrel.vst3
command -v sox >/dev/null || { echo "sox is not installed (scripts/setup.sh --all)" >&2; exit 1; }

if [[ -w /dev/shm ]]; then work=$(mktemp -d /dev/shm/render-vs-copy.XXXXXX); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -e floating-point -b 32 "$work/in.wav" synth 600 whitenoise gain -6

# Microseconds of wall time of one run of the command (pinned when --cores is
# given), its output discarded.
wall() {
  local start end
  start=$(date +%s%N)
  if [[ -n $cores ]]; then taskset -c "$cores" "$@"; else "$@"; fi >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

declare -A times
names=(sox)
for ((i = 0; i < ${#tools[@]}; i++)); do names+=("tool$i"); done
for ((r = 0; r < runs; r++)); do
  times[sox]+="$(wall sox "$work/in.wav" "$work/copy.wav") "
  for ((i = 0; i < ${#tools[@]}; i++)); do
    times[tool$i]+="$(wall "${tools[i]}" --bundle "$bundle" "$work/in.wav" "$work/out.wav") "
  done
done

# "min median" in seconds of a list of microsecond counts.
stats() {
  tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{v[NR] = $1 / 1e6}
    END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f", v[1], m}'
}

read -r soxMin soxMedian <<<"$(stats "${times[sox]}")"
echo "cores ${cores:-all}, $runs runs each, alternated; wall seconds"
printf '%-8s min %s  median %s  (%s)\n' "sox" "$soxMin" "$soxMedian" "sox IN OUT"
for ((i = 0; i < ${#tools[@]}; i++)); do
  read -r min median <<<"$(stats "${times[tool$i]}")"
  awk -v n="tool$i" -v min="$min" -v med="$median" -v smin="$soxMin" -v smed="$soxMedian" \
    -v path="${tools[i]}" 'BEGIN {printf "%-8s min %s  median %s  median/sox %.3f  min/sox %.3f  (%s)\n",
      n, min, med, med / smed, min / smin, path}'
done
