#!/usr/bin/env python3
# A/B of batch renders through the command-line tool: 40 stereo float WAVs of 30 s at
# 44.1 kHz in /dev/shm (made on first use), alternating builds.
# Usage: bench/ab/batch_ab.py REPS BUILD_DIR... ; prints per build and --jobs: wall
# min/median, speed-up (median at jobs 1 / median at jobs N), kernel share of the CPU
# time and page faults per file.
import array, math, os, random, resource, shutil, statistics, struct, subprocess, sys, time, glob
reps = int(sys.argv[1]); builds = sys.argv[2:]
folder = '/dev/shm/sondrel-batch-ab'
if len(glob.glob(folder + '/in/*.wav')) != 40:
    os.makedirs(folder + '/in', exist_ok=True)
    n = 30 * 44100; random.seed(1); a = array.array('f', [0.0] * (2 * n))
    for i in range(n):
        v = 0.3 * math.sin(i * 0.0314) + 0.05 * (random.random() - 0.5)
        a[2 * i] = v; a[2 * i + 1] = 0.5 * v
    data = a.tobytes()
    head = (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 3, 2, 44100, 44100 * 8, 8, 32) + b'data' +
            struct.pack('<I', len(data)))
    for k in range(40):
        with open(folder + '/in/f%02d.wav' % k, 'wb') as f:
            f.write(head + data)
inputs = sorted(glob.glob(folder + '/in/*.wav')); out = folder + '/out'
res = {}
for r in range(reps):
    for b in builds:
        for j in (1, 8):
            shutil.rmtree(out, ignore_errors=True)
            cmd = [b + '/tools/sondrel-render/sondrel-render', '--bundle', b + '/Sondrel.vst3',
                   '--jobs', str(j), '--output-dir', out] + inputs
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            t = time.perf_counter()
            subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            wall = time.perf_counter() - t
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            u = after.ru_utime - before.ru_utime; s = after.ru_stime - before.ru_stime
            f = after.ru_minflt - before.ru_minflt
            res.setdefault((b, j), []).append((wall, u, s, f))
for b in builds:
    med1 = statistics.median(x[0] for x in res[(b, 1)])
    for j in (1, 8):
        v = res[(b, j)]; walls = [x[0] for x in v]
        u = sum(x[1] for x in v); s = sum(x[2] for x in v)
        print('%-28s jobs %d wall min %.3f med %.3f speedup %.2f kernel %.0f%% faults/file %.0f' % (
            b[-28:], j, min(walls), statistics.median(walls), med1 / statistics.median(walls),
            100 * s / (u + s), statistics.median(x[3] for x in v) / len(inputs)))
