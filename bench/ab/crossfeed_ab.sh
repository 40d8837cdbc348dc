#!/usr/bin/env bash
# Alternates two builds' crossfeed_bench on one core (3 rounds x 5 repetitions each) and
# prints min / median of the ratio to the same-run bound (ratio_med) per benchmark.
# Usage: bench/ab/crossfeed_ab.sh CORE BASE_BUILD_DIR NEW_BUILD_DIR
core=$1; base=$2; new=$3; out=${TMPDIR:-/tmp}/crossfeed-ab; rm -rf $out; mkdir -p $out; export out
for r in 1 2 3; do
  for b in base new; do
    dir=$([ $b = base ] && echo $base || echo $new)
    taskset -c $core $dir/bench/crossfeed/crossfeed_bench \
      --benchmark_filter='BlockPaired|ChainPaired|SplitPaired/frames:(1|2|4|16|64)$' \
      --benchmark_repetitions=5 --benchmark_min_time=0.2 2>&1 \
      | grep -E '^BM_(Block|Chain|Split)Paired/[a-z]+:[0-9]+ ' >> $out/$b
  done
done
python3 - <<'PY'
import statistics
rows={}
for b in ['base','new']:
    for l in open(__import__('os').environ['out']+'/'+b):
        f=l.split(); rows.setdefault(f[0],{}).setdefault(b,[]).append(float(f[7]))
for k in sorted(rows):
    print('%-26s'%k, '  '.join('%s min %.3f med %.3f (n=%d)'%(b,min(v),statistics.median(v),len(v)) for b,v in sorted(rows[k].items())))
PY
