#!/usr/bin/env python3
"""Checks the generated LV2 bundles as LV2 tools see them: lv2_validate finds
no error against the schemas, lv2ls lists every plug-in, and lv2info describes
each with the expected ports (and presets).

check_bundles.py BUILD_DIR"""
import os
import subprocess
import sys
import tempfile

SONDREL = "urn:zarnek:96A7C7234B6B4A829E8BEE289F869ACC"
RETAINED = "urn:zarnek:5167D8BE9F2D4F8AB95951F798CF23E4"
STEREO = ["in_l", "in_r", "out_l", "out_r"]
CROSSFEED_PORTS = STEREO + ["effect", "model", "polarity"]

# bundle -> {plug-in URI: (port symbols in index order, preset labels)}
EXPECTED = {
    "Sondrel.lv2": {SONDREL: (CROSSFEED_PORTS, []), RETAINED: (CROSSFEED_PORTS, [])},
    "ZarnekExamples.lv2": {
        "urn:zarnek:099809AD17834A25A2A6B33364BE0C37": (STEREO + ["gain"], ["Unity", "Half", "Silent"]),
        "urn:zarnek:B0B3E514701945F1935F27657BCE42B2": (STEREO + ["gain", "balance"], []),
        "urn:zarnek:47EDA2CE7C114D1C8F2AE2060225519F": (STEREO + ["gain"], []),
    },
}


def run(args, env=None):
    done = subprocess.run(args, capture_output=True, text=True, env=env)
    return done.returncode, done.stdout, done.stderr


def symbols_of(info):
    return [line.split(":", 1)[1].strip() for line in info.splitlines()
            if line.strip().startswith("Symbol:")]


def presets_of(info):
    lines = info.splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip().startswith("Presets:"))
    labels = []
    first = lines[start].split(":", 1)[1].strip()
    if first:
        labels.append(first)
    for line in lines[start + 1:]:
        if not line.startswith("\t ") and not line.startswith("\t\t"):
            break
        labels.append(line.strip())
    return labels


def main():
    build = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as path:
        for bundle in EXPECTED:
            os.symlink(os.path.join(build, bundle), os.path.join(path, bundle))
            folder = os.path.join(build, bundle)
            files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".ttl"))
            code, out, err = run(["lv2_validate"] + files)
            if code != 0 or "Found 0 errors" not in out + err:
                failures.append(f"lv2_validate {bundle}:\n{out}{err}")
        env = dict(os.environ, LV2_PATH=path)
        code, out, err = run(["lv2ls"], env)
        listed = set(out.split())
        for bundle, plugins in EXPECTED.items():
            for uri, (ports, presets) in plugins.items():
                if uri not in listed:
                    failures.append(f"lv2ls does not list {uri} of {bundle}: {out}{err}")
                    continue
                code, info, err = run(["lv2info", uri], env)
                if code != 0 or symbols_of(info) != ports:
                    failures.append(f"lv2info {uri}: ports {symbols_of(info)}, expected {ports}")
                if code == 0 and sorted(presets_of(info)) != sorted(presets):
                    failures.append(f"lv2info {uri}: presets {presets_of(info)}, expected {presets}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
