#!/usr/bin/env python3
"""The LV2 bundle in a real DAW: Ardour 7, headless, against sondrel-render with the VST 3 bundle.

usage: lv2_daw_test.py --tool TOOL --lv2-bundle Sondrel.lv2 --vst3-bundle Sondrel.vst3 --work DIR

Ardour finds the plug-ins through LV2_PATH (render.sh -l), renders a generated
stereo file through each case below after saving and reopening its session,
and the result must equal, to the bit, what sondrel-render gives through the
VST 3 bundle at the same settings; the control values Ardour restores must be
the values set last.

The "state" case changes Model and sets it back before the session is saved:
the ports then hold their defaults, and only the plug-in's state (saved and
restored through the LV2 state extension) remembers that Model was changed,
which at 48 kHz designs the standard class's filters at the real rate. The
render without that change must differ, so the case fails when the state is
not restored.

Exits 77 (skipped) when Ardour or sox is missing, unless the CI variable is set.
"""
import argparse
import glob
import os
import re
import sys

import daw_render_test as daw

URIS = {"Sondrel": "urn:zarnek:96A7C7234B6B4A829E8BEE289F869ACC",
        "Sondrel (Retained)": "urn:zarnek:5167D8BE9F2D4F8AB95951F798CF23E4"}

# (tag, class, Ardour arguments in order, the values Ardour must restore, sondrel-render's
# --set values, the --set values of a render that must differ or None)
CASES = [
    ("settings", "Sondrel", ["Effect=70", "Model=1", "Polarity=1"],
     {"Effect": 70, "Model": 1, "Polarity": 1},
     ["Effect=70", "Model=matched IRCAM", "Polarity=-"], None),
    ("retained", "Sondrel (Retained)", ["Effect=35", "Model=2"],
     {"Effect": 35, "Model": 2, "Polarity": 0},
     ["Effect=35", "Model=matched HDPHX"], None),
    ("state", "Sondrel", ["Model=1", "@run=8", "Model=0", "@run=8", "Effect=70"],
     {"Effect": 70, "Model": 0, "Polarity": 0},
     ["Effect=70", "Model=handcrafted"], ["Effect=70"]),
]


def tool_render(args, env, work, tag, name, sets):
    out = os.path.join(work, tag + ".wav")
    cmd = [args.tool, "--bundle", os.path.abspath(args.vst3_bundle), "--class", name]
    for s in sets:
        cmd += ["--set", s]
    rc, log = daw.run(cmd + [os.path.join(work, "in.wav"), out], env,
                      os.path.join(work, tag + ".log"))
    if rc != 0:
        raise RuntimeError("sondrel-render %s failed: %s" % (" ".join(sets), log.strip()))
    return daw.float_samples(out)[1]


def saved_state(session):
    """The LV2 state files Ardour wrote for the session's plug-ins."""
    return [f for f in glob.glob(os.path.join(session, "plugins", "*", "state*", "state.ttl"))
            if "state:state" in open(f).read()]


def run_case(args, env, work, case):
    tag, name, ardour_args, restored_expected, sets, differing_sets = case
    failures = []
    out = os.path.join(work, tag + "-ardour.wav")
    rc, log = daw.run([os.path.join(daw.ARDOUR, "render.sh"), "-l", "-k", os.path.join(work, tag),
                       os.path.abspath(args.lv2_bundle), URIS[name], os.path.join(work, "in.wav"),
                       out] + ardour_args, env, os.path.join(work, tag + "-ardour.log"))
    if rc != 0 or not os.path.exists(out):
        return ["%s: Ardour render failed (see %s-ardour.log)" % (tag, os.path.join(work, tag))]
    if not re.search(r'^PLUGIN name="%s"' % re.escape(name), log, re.M):
        failures.append("%s: Ardour loaded another plug-in than %r" % (tag, name))
    if not saved_state(os.path.join(work, tag, "render")):
        failures.append("%s: the saved session holds no plug-in state" % tag)

    restored = {k: float(v) for k, v in
                re.findall(r'^RESTORED #\d+ "(.*?)"\s+value=(\S+)$', log, re.M)}
    if restored != {k: float(v) for k, v in restored_expected.items()}:
        failures.append("%s: Ardour restored %r, expected %r" % (tag, restored, restored_expected))

    ardour = daw.float_samples(out)
    reference = tool_render(args, env, work, tag + "-tool", name, sets)
    if ardour[0] != 2 or len(ardour[1]) != len(reference):
        failures.append("%s: Ardour gave %d channels, %d bytes; the tool %d bytes"
                        % (tag, ardour[0], len(ardour[1]), len(reference)))
    elif daw.differing_sample(ardour[1], reference) is not None:
        first = daw.differing_sample(ardour[1], reference)
        failures.append("%s: Ardour's render differs from sondrel-render's from frame %d, channel %d"
                        % (tag, first // 2, first % 2))
    if differing_sets is not None:
        other = tool_render(args, env, work, tag + "-without", name, differing_sets)
        if daw.differing_sample(other, reference) is None:
            failures.append("%s: %s and %s render the same: the case shows nothing"
                            % (tag, sets, differing_sets))
    if not failures:
        print("%s (%s): Ardour, after reopening its session, and sondrel-render agree to the bit"
              % (tag, name))
    return failures


def main():
    ap = argparse.ArgumentParser()
    for option in ("--tool", "--lv2-bundle", "--vst3-bundle", "--work"):
        ap.add_argument(option, required=True)
    args = ap.parse_args()

    verdict = daw.missing_tools_verdict()
    if verdict is not None:
        return verdict

    work, env = daw.fresh_work(args.work)
    daw.write_input(os.path.join(work, "in.wav"))
    failures = []
    for case in CASES:
        try:
            failures += run_case(args, env, work, case)
        except RuntimeError as e:
            failures.append("%s: %s" % (case[0], e))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
