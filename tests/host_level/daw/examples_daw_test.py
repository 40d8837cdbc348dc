#!/usr/bin/env python3
"""The examples bundle in a real DAW: Ardour 7, headless.

usage: examples_daw_test.py --bundle ZarnekExamples.vst3 --work DIR [--version VERSION]

Every class found by Ardour's scanner is recorded in its plug-in cache with
the sub-categories "Fx" (and the version, when given).

"Example Programs": each factory program is one of Ardour's presets (a factory
preset, not a user one), and loading it changes the rendered audio to the
program's gain, which survives Ardour's save and reload of the session.
Loading the preset "Silent" also changes the Gain Ardour shows to 0 (the
plug-in reports what the program changed in the block that applies it); with
the plug-in deactivated the load neither hangs Ardour nor is lost: the Gain
reads 0 once the plug-in is active again.
"Example MIDI Mapping": MIDI controller 7 sent to the plug-in in the middle of
a block changes the gain from exactly that frame on (Ardour turns the
controller into a parameter change through the plug-in's MIDI mapping); an
unmapped controller changes nothing.

Exits 77 (skipped) when Ardour or sox is missing, unless the CI variable is set.
"""
import argparse
import math
import os
import re
import struct
import sys

import daw_render_test as daw

RATE = 48000
FRAMES = RATE
# The frame where the right channel starts, and with it the MIDI controller.
MARK = 20000


def write_input(path):
    """A tone on the left; silence on the right until MARK, then a tone on an
    offset that is never zero. Samples lie on the 24-bit grid."""
    samples = []
    for n in range(FRAMES):
        t = n / RATE
        left = 0.3 * math.sin(2 * math.pi * 220 * t) + 0.05
        right = 0.25 + 0.1 * math.sin(2 * math.pi * 660 * t) if n >= MARK else 0.0
        samples += [round(left * 8388608) / 8388608, round(right * 8388608) / 8388608]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)
    return samples


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def frames(path):
    channels, data = daw.float_samples(path)
    if channels != 2 or len(data) != FRAMES * 8:
        raise ValueError("%s: %d channels, %d bytes" % (path, channels, len(data)))
    return struct.unpack("<%df" % (len(data) // 4), data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bundle", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--version")
    args = ap.parse_args()

    verdict = daw.missing_tools_verdict()
    if verdict is not None:
        return verdict

    work, env = daw.fresh_work(args.work)
    bundle = os.path.abspath(args.bundle)
    failures = []

    rc, log = daw.run([os.path.join(daw.ARDOUR, "scan.sh"), bundle], env, os.path.join(work, "scan.log"))
    found = re.findall(r"^\[Info\]: Found Plugin: (.*)$", log, re.M)
    for name in ("Example Programs", "Example MIDI Mapping"):
        if rc != 0 or name not in found:
            failures.append("scan did not find %r (found %r, see %s/scan.log)" % (name, found, work))
    # Every class as Ardour's cache records it: the sub-categories "Fx" and the given version.
    failures += daw.check_scanned(env["ARDOUR_HOME"], found, args.version, "Fx")

    source = os.path.join(work, "in.wav")
    given = write_input(source)

    def render(tag, options, name, settings):
        out = os.path.join(work, tag + ".wav")
        # A headless Ardour session now and then fails to start on a loaded
        # machine; one more try tells that apart from a plug-in that breaks it.
        for attempt in (1, 2):
            rc, log = daw.run([os.path.join(daw.ARDOUR, "render.sh"), "-k", os.path.join(work, tag)]
                              + options + [bundle, name, source, out] + settings,
                              env, os.path.join(work, tag + ".log"))
            if rc == 0 and os.path.exists(out):
                break
            print("%s: Ardour render attempt %d failed" % (tag, attempt))
        if rc != 0 or not os.path.exists(out):
            failures.append("%s: Ardour render failed (see %s.log)" % (tag, os.path.join(work, tag)))
            return None, log
        return frames(out), log

    # Each program as a preset; no preset keeps the default program, Half.
    for preset, gain in ((None, 0.5), ("Unity", 1.0), ("Half", 0.5), ("Silent", 0.0)):
        tag = "program-" + (preset or "default").lower()
        got, log = render(tag, [], "Example Programs", ["@preset=" + preset] if preset else [])
        if got is None:
            continue
        if preset and not re.search(r'^PRESET "%s" uri=\S+ user=false -> true$' % preset, log, re.M):
            failures.append("%s: not offered as a factory preset (see %s.log)" % (tag, tag))
        expected = [f32(x * gain) for x in given]
        bad = next((k for k, (a, b) in enumerate(zip(got, expected)) if a != b), None)
        if bad is not None:
            failures.append("%s: frame %d channel %d is %r, expected %r"
                            % (tag, bad // 2, bad % 2, got[bad], expected[bad]))
        else:
            print("%s: gain %g on every frame" % (tag, gain))

    # What Ardour shows after the user loads "Silent", active and deactivated.
    for flags, tag in (([], "shown-active"), (["-i"], "shown-inactive")):
        # One more try for a session that fails to start, not for a hang (124).
        for attempt in (1, 2):
            rc, log = daw.run([os.path.join(daw.ARDOUR, "select_program.sh"), "-k", os.path.join(work, tag)]
                              + flags + [bundle, "Example Programs", "Silent"],
                              env, os.path.join(work, tag + ".log"))
            if rc in (0, 124):
                break
            print("%s: Ardour attempt %d failed" % (tag, attempt))
        want = "REACTIVATED" if flags else "SHOWN"
        shown = re.findall(r'^%s "Gain" plugin=(\S+) control=(\S+)$' % want, log, re.M)
        if rc != 0 or not re.search(r'^PRESET "Silent" .* -> true$', log, re.M):
            failures.append("%s: Ardour failed or hung (see %s.log)" % (tag, os.path.join(work, tag)))
        elif not shown or any(float(v) != 0.0 for v in shown[0]):
            failures.append("%s: Ardour shows Gain %r after the preset, expected 0 (see %s.log)"
                            % (tag, shown, os.path.join(work, tag)))
        else:
            print("%s: Ardour shows Gain 0 after loading Silent%s" % (tag, " and activating" if flags else ""))

    # Controller 7 (value 64) at MARK; controller 1 is not mapped.
    for controller, gain in ((7, 64 / 127), (1, 1.0)):
        tag = "midi-cc%d" % controller
        got, _ = render(tag, ["-c", "%d:64" % controller], "Example MIDI Mapping", [])
        if got is None:
            continue
        bad = None
        for k, (a, x) in enumerate(zip(got, given)):
            want = x if k // 2 < MARK else x * gain
            if abs(a - want) > 1e-6 * abs(want) or (k // 2 < MARK and a != x):
                bad = (k, a, want)
                break
        if bad:
            failures.append("%s: frame %d channel %d is %r, expected %r"
                            % (tag, bad[0] // 2, bad[0] % 2, bad[1], bad[2]))
        else:
            print("%s: unchanged before frame %d, gain %.6f from there" % (tag, MARK, gain))

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
