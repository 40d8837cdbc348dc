#!/usr/bin/env python3
# Alternates host_process_bench against two Sondrel modules (base, new), pinned; prints
# min / median of the per-repetition ratio (32 frames, no changes) and ratio4 (64 frames,
# 4 Effect changes) for each host kind (0: empty lists, 1: buffers that move every call,
# 2: no lists). Usage: bench/ab/host_process_ab.py CORE BENCH BASE_SO NEW_SO ROUNDS
# (BENCH: a host_process_bench binary; *_SO: each build's Sondrel.so)
import os, re, statistics, subprocess, sys
core, bench, base, new, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
rows = {}
for r in range(rounds):
    for name, so in (('base', base), ('new', new)):
        env = dict(os.environ, SONDREL_BENCH_MODULE=so)
        out = subprocess.run(['taskset', '-c', core, bench, '--benchmark_color=false',
                              '--benchmark_filter=HostVsBare/frames:(32|64)/',
                              '--benchmark_repetitions=5'], env=env, capture_output=True,
                             text=True).stdout
        out = re.sub(r"\x1b\[[0-9;]*m", "", out)
        for line in out.splitlines():
            m = re.match(r'^HostVsBare/frames:(\d+)/host:(\d)\s', line)
            if not m:
                continue
            f = line.split()
            ratio, ratio4 = float(f[-2]), float(f[-1])
            rows.setdefault((m.group(1), m.group(2), 'ratio'), {}).setdefault(name, []).append(ratio)
            rows.setdefault((m.group(1), m.group(2), 'ratio4'), {}).setdefault(name, []).append(ratio4)
for key in sorted(rows):
    print('frames:%s host:%s %-6s' % key, '  '.join(
        '%s min %.3f med %.3f (n=%d)' % (n, min(v), statistics.median(v), len(v))
        for n, v in sorted(rows[key].items())))
