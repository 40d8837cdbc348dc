#!/usr/bin/env python3
"""A real DAW against sondrel-render: Ardour 7, headless.

usage: daw_render_test.py --tool TOOL --bundle BUNDLE.vst3 --work DIR
                          --class NAME [--class NAME ...]
                          --param LABEL=ARDOUR_VALUE=TOOL_TEXT [--param ...]
                          [--version VERSION] [--category SUBCATEGORIES]

Scans the bundle with Ardour's scanner (every named class must be found, and
no other; with --version or --category, Ardour's plug-in cache must record
that version and those sub-categories for every class), renders a generated stereo file through each class in Ardour with
the parameters set (plain values as Ardour shows them), and renders the same
file through sondrel-render with the same parameters given as value texts. The
two outputs must be identical to the bit, and the values Ardour restores from
its saved session must equal the values set.

The state travels both ways: the .vstpreset file sondrel-render saves with
that render is installed as an Ardour user preset, loaded in a new session and
rendered there, and the plug-in state Ardour keeps in its saved session (the
base64 text of a preset file) is given to sondrel-render's --state-in; both
renders must again equal the first to the bit.

Exits 77 (skipped) when Ardour or sox is missing, unless the CI variable is
set: a CI machine has them installed, so there their absence is a failure.
"""
import argparse
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR = os.path.join(HERE, "ardour")
SKIP = 77
RATE = 48000
FRAMES = 2 * RATE


def tools_missing():
    needed = ["ardour7-lua", "sox", "soxi"]
    missing = [t for t in needed if shutil.which(t) is None]
    if not os.access("/usr/lib/ardour7/ardour-vst3-scanner", os.X_OK):
        missing.append("ardour-vst3-scanner")
    return missing


def missing_tools_verdict():
    """None when Ardour and sox are there; else the exit code: a failure under CI, a skip elsewhere."""
    missing = tools_missing()
    if not missing:
        return None
    if os.environ.get("CI"):
        print("FAIL: the real-DAW test needs " + ", ".join(missing) + " (scripts/setup.sh --all)")
        return 1
    print("SKIP: " + ", ".join(missing) + " not installed (scripts/setup.sh --all installs them)")
    return SKIP


def fresh_work(path):
    """An empty work folder at path, and the environment that gives Ardour its home in it."""
    work = os.path.abspath(path)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return work, dict(os.environ, ARDOUR_HOME=os.path.join(work, "home"))


def write_input(path):
    """Two seconds of stereo: different tones and noise bursts on each side.

    Samples lie on the 24-bit grid: Ardour's render script splits the channels
    with sox, whose 32-bit integer path carries such values unchanged."""
    samples = []
    x = 12345
    for n in range(FRAMES):
        t = n / RATE
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (x / 0x7FFFFFFF - 0.5) if (n // 4800) % 3 == 0 else 0.0
        left = 0.3 * math.sin(2 * math.pi * 220 * t) + 0.2 * noise
        right = 0.25 * math.sin(2 * math.pi * 1375 * t) * (1 if t > 0.5 else 0)
        samples += [round(left * 8388608) / 8388608, round(right * 8388608) / 8388608]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def float_samples(path):
    """(channels, raw little-endian 32-bit float sample bytes) of a WAV file."""
    d = open(path, "rb").read()
    if d[:4] != b"RIFF" or d[8:12] != b"WAVE":
        raise SystemExit(path + ": not a WAV file")
    i, fmt, data = 12, None, None
    while i + 8 <= len(d):
        cid, size = d[i:i + 4], struct.unpack("<I", d[i + 4:i + 8])[0]
        body = d[i + 8:i + 8 + size]
        if cid == b"fmt ":
            tag, channels = struct.unpack("<HH", body[:4])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, bits)
        elif cid == b"data":
            data = body
        i += 8 + size + (size & 1)
    if fmt is None or data is None or fmt[0] != 3 or fmt[2] != 32:
        raise SystemExit(path + ": not a 32-bit float WAV file")
    return fmt[1], data


def differing_sample(a, b):
    """The index of the first sample whose bits differ, or None. Zeros of either
    sign count as equal: Ardour sums the track into its master bus, which turns
    -0.0 into +0.0; every other value must match bit for bit."""
    if a == b:
        return None
    ua = struct.unpack("<%dI" % (len(a) // 4), a)
    ub = struct.unpack("<%dI" % (len(b) // 4), b)
    for k, (x, y) in enumerate(zip(ua, ub)):
        if x != y and not ((x | y) & 0x7FFFFFFF) == 0:
            return k
    return None


def run(cmd, env, log):
    p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    with open(log, "w") as f:
        f.write(p.stdout)
    return p.returncode, p.stdout


def scanned_classes(home):
    """What Ardour's scanner recorded per class in its cache under the scratch
    HOME: {name: {"version": ..., "category": ..., "vendor": ...}}."""
    classes = {}
    for cache in glob.glob(os.path.join(home, ".cache", "ardour7", "vst", "*.v3i")):
        for info in ElementTree.parse(cache).getroot().iter("VST3Info"):
            classes[info.get("name")] = dict(info.attrib)
    return classes


def check_scanned(home, names, version, category):
    """Failures where Ardour's cache does not record `version` and `category`
    (the sub-categories, "Fx|Spatial") for each named class; None skips a check."""
    failures = []
    scanned = scanned_classes(home)
    for name in names:
        entry = scanned.get(name)
        if entry is None:
            failures.append("%s: not in Ardour's plug-in cache under %s" % (name, home))
            continue
        for key, expected in (("version", version), ("category", category)):
            if expected is not None and entry.get(key) != expected:
                failures.append("%s: Ardour records %s %r, expected %r"
                                % (name, key, entry.get(key), expected))
    return failures


def session_chunk(session_file, name):
    """The base64 state Ardour saved in its session for the plug-in `name`."""
    for processor in ElementTree.parse(session_file).getroot().iter("Processor"):
        if processor.get("type") == "vst3" and processor.get("name") == name:
            chunk = processor.find("vst3/chunk")
            if chunk is not None and chunk.text:
                return chunk.text.strip()
    return None


def check_state_round_trip(tool, bundle, name, tag, work, env, source, preset, expected):
    """Failures where the preset sondrel-render wrote does not render in Ardour
    as it did in the tool, or the state in Ardour's session does not render in
    the tool as it did in Ardour."""
    failures = []
    home = env["ARDOUR_HOME"]
    vendor = scanned_classes(home).get(name, {}).get("vendor", "")
    # Ardour's folder of user presets for a VST 3 class: vendor, then class name.
    folder = os.path.join(home, ".vst3", "presets", vendor, name)
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(preset, os.path.join(folder, "From sondrel-render.vstpreset"))
    out = os.path.join(work, tag + "-ardour-preset.wav")
    rc, _ = run([os.path.join(ARDOUR, "render.sh"), "-k", os.path.join(work, tag + "-preset"),
                 bundle, name, source, out, "@preset=From sondrel-render"],
                env, os.path.join(work, tag + "-ardour-preset.log"))
    if rc != 0 or not os.path.exists(out):
        failures.append("%s: Ardour failed to render with the tool's preset (see %s-ardour-preset.log)"
                        % (name, os.path.join(work, tag)))
    elif differing_sample(float_samples(out)[1], expected) is not None:
        failures.append("%s: the tool's preset renders differently in Ardour" % name)
    else:
        print("%s: the preset sondrel-render wrote renders the same in Ardour" % name)

    chunk = session_chunk(os.path.join(work, tag, "render", "render.ardour"), name)
    if chunk is None:
        return failures + ["%s: no plug-in state in Ardour's saved session" % name]
    state = os.path.join(work, tag + "-session-state.txt")
    with open(state, "w") as f:
        f.write(chunk + "\n")
    out = os.path.join(work, tag + "-tool-session-state.wav")
    rc, log = run([tool, "--bundle", bundle, "--class", name, "--state-in", state, source, out], env,
                  os.path.join(work, tag + "-tool-session-state.log"))
    if rc != 0:
        failures.append("%s: sondrel-render refuses Ardour's saved state: %s" % (name, log.strip()))
    elif differing_sample(float_samples(out)[1], expected) is not None:
        failures.append("%s: Ardour's saved state renders differently in sondrel-render" % name)
    else:
        print("%s: the state Ardour saved renders the same in sondrel-render" % name)
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--bundle", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--class", dest="classes", action="append", required=True)
    ap.add_argument("--param", dest="params", action="append", default=[])
    ap.add_argument("--version")
    ap.add_argument("--category")
    args = ap.parse_args()

    verdict = missing_tools_verdict()
    if verdict is not None:
        return verdict

    params = []
    for setting in args.params:
        label, ardour_value, tool_text = setting.split("=", 2)
        params.append((label, ardour_value, tool_text))

    work, env = fresh_work(args.work)
    bundle = os.path.abspath(args.bundle)
    failures = []

    # The scan finds exactly the classes named.
    rc, log = run([os.path.join(ARDOUR, "scan.sh"), bundle], env, os.path.join(work, "scan.log"))
    found = re.findall(r"^\[Info\]: Found Plugin: (.*)$", log, re.M)
    if rc != 0:
        failures.append("scan failed (see %s/scan.log)" % work)
    if sorted(found) != sorted(args.classes):
        failures.append("scan found %r, expected %r" % (found, args.classes))
    if args.version is not None or args.category is not None:
        failures += check_scanned(env["ARDOUR_HOME"], args.classes, args.version, args.category)

    source = os.path.join(work, "in.wav")
    write_input(source)
    for index, name in enumerate(args.classes):
        tag = "class%d" % index
        ardour_out = os.path.join(work, tag + "-ardour.wav")
        tool_out = os.path.join(work, tag + "-tool.wav")
        rc, log = run([os.path.join(ARDOUR, "render.sh"), "-k", os.path.join(work, tag), bundle, name,
                       source, ardour_out] + ["%s=%s" % (l, v) for l, v, _ in params],
                      env, os.path.join(work, tag + "-ardour.log"))
        if rc != 0 or not os.path.exists(ardour_out):
            failures.append("%s: Ardour render failed (see %s-ardour.log)" % (name, os.path.join(work, tag)))
            continue
        preset = os.path.join(work, tag + ".vstpreset")
        cmd = [args.tool, "--bundle", bundle, "--class", name]
        for label, _, text in params:
            cmd += ["--set", "%s=%s" % (label, text)]
        rc, tool_log = run(cmd + ["--state-out", preset, source, tool_out], env,
                           os.path.join(work, tag + "-tool.log"))
        if rc != 0:
            failures.append("%s: sondrel-render failed: %s" % (name, tool_log.strip()))
            continue

        # What Ardour restored after saving and reloading its session.
        restored = dict(re.findall(r'^RESTORED #\d+ "(.*?)"\s+value=(\S+)$', log, re.M))
        for label, value, _ in params:
            got = restored.get(label)
            if got is None or float(got) != float(value):
                failures.append("%s: %s restored as %s, set to %s" % (name, label, got, value))

        a_channels, a_data = float_samples(ardour_out)
        t_channels, t_data = float_samples(tool_out)
        if (a_channels, len(a_data)) != (2, FRAMES * 8) or (t_channels, len(t_data)) != (2, FRAMES * 8):
            failures.append("%s: shapes differ: Ardour %d ch %d bytes, tool %d ch %d bytes"
                            % (name, a_channels, len(a_data), t_channels, len(t_data)))
        elif differing_sample(a_data, t_data) is not None:
            first = differing_sample(a_data, t_data)
            failures.append("%s: outputs differ from frame %d, channel %d" % (name, first // 2, first % 2))
        elif a_data == open(source, "rb").read()[-len(a_data):]:
            failures.append("%s: the output is the input: the settings had no effect" % name)
        else:
            print("%s: Ardour and sondrel-render agree to the bit over %d frames" % (name, FRAMES))
            failures += check_state_round_trip(args.tool, bundle, name, tag, work, env, source,
                                               preset, t_data)

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
