#!/usr/bin/env python3
"""The shipped "Sondrel headphones" sink in a running PipeWire, end to end.

usage: headphone_sink_test.py --config sondrel-headphones.conf --lv2-bundle Sondrel.lv2
                              --tool sondrel-render --bundle Sondrel.vst3 --work DIR

A headless daemon (headless_pipewire.py) merges the shipped configuration
fragment as a listener's PipeWire does, with LV2_PATH naming a folder that
holds only the given bundle, so the plug-in comes from the build. The sink must appear as an Audio/Sink called
"Sondrel headphones"; a file played into it (pw-play) and recorded from the
monitor of the output it feeds (pw-record) must equal, sample for sample after
the silence the graph adds in front, what sondrel-render gives through the
VST 3 bundle at the settings the configuration names. Then Effect and Model are
changed live with pw-cli set-param, the node reports the new values, and the
file played again must equal the render at those settings. A copy with other
numbers in the configuration's control block, as a listener edits it, must
play as the render at those numbers. Last, the way the README tells a listener:
WirePlumber (on a D-Bus session bus of the test's own) links the sink's output
to the default device, `wpctl set-default` makes the sink the default, and
pw-play without a target must then play the render into the device, the sink
still feeding the device and not itself.

Exits 77 (skipped) when PipeWire's tools are missing, unless CI is set.
"""
import argparse
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "daw"))
import daw_render_test as daw  # noqa: E402  (WAV reading and comparison)
import headless_pipewire as hp  # noqa: E402

SKIP = 77
RATE = hp.RATE
URI = "urn:zarnek:96A7C7234B6B4A829E8BEE289F869ACC"
SINK = "sondrel_headphones"
SINK_OUTPUT = "sondrel_headphones.output"
MODEL_TEXTS = ["handcrafted", "matched IRCAM", "matched HDPHX"]
LIVE = {"effect": 30.0, "model": 2.0}
EDITED = {"effect": 80.0, "model": 1.0, "polarity": 1.0}
# Silence around the signal: linking a player's two ports takes a few graph
# cycles, and what a channel loses before its link must be silence.
LEAD, BODY, TRAIL = RATE // 4, RATE, RATE // 4
DEADLINE_S = 45  # below the test's time-out, so the daemon is always stopped here


def on_deadline(signum, frame):
    raise hp.Failure("the test took longer than %d s" % DEADLINE_S)


def write_input(path):
    """Silence, one second of different tones and noise bursts per side, silence."""
    samples = []
    x = 12345
    for n in range(LEAD + BODY + TRAIL):
        left = right = 0.0
        if LEAD <= n < LEAD + BODY:
            t = (n - LEAD) / RATE
            x = (x * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (x / 0x7FFFFFFF - 0.5) if (n // 2400) % 3 == 0 else 0.0
            left = 0.3 * math.sin(2 * math.pi * 330 * t) + 0.2 * noise
            right = 0.25 * math.sin(2 * math.pi * 1650 * t) * (1 if t > 0.3 else 0)
        samples += [left, right]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def configured_controls(text):
    """{symbol: value} of the control block in the configuration's lv2 node."""
    block = re.search(r"control\s*=\s*\{([^}]*)\}", text)
    if not block:
        raise hp.Failure("the configuration sets no controls")
    return {k: float(v) for k, v in re.findall(r"(\w+)\s*=\s*([-0-9.]+)", block.group(1))}


def render(tool, bundle, source, out, controls):
    """sondrel-render at the given control values (Effect as a number, Model and Polarity
    by their texts)."""
    cmd = [tool, "--bundle", bundle, "--class", "Sondrel",
           "--set", "Effect=%s" % repr(controls["effect"])]
    # A Model the plug-in already has at start is not a change for either interface.
    if int(controls["model"]) != 0:
        cmd += ["--set", "Model=" + MODEL_TEXTS[int(controls["model"])]]
    if controls.get("polarity", 0) > 0.5:
        cmd += ["--set", "Polarity=-"]
    p = subprocess.run(cmd + [source, out], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, timeout=60)
    if p.returncode != 0:
        raise hp.Failure("sondrel-render failed: " + p.stdout.strip())
    return daw.float_samples(out)[1]


def first_sound(data):
    """The index of the first sample that is not zero (of either sign), or None."""
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    return next((i for i, w in enumerate(words) if w & 0x7FFFFFFF), None)


def compare(recorded, reference, what):
    """The recording must be silence, then the reference to the bit, frame-aligned."""
    start, ref_start = first_sound(recorded), first_sound(reference)
    if start is None:
        raise hp.Failure(what + ": the recording is silent")
    lead = start - ref_start
    if lead < 0 or lead % 2:
        raise hp.Failure(what + ": the recording starts %d samples before the reference" % -lead)
    got = recorded[lead * 4:lead * 4 + len(reference)]
    if len(got) < len(reference):
        raise hp.Failure(what + ": the recording ends %d frames early"
                         % ((len(reference) - len(got)) // 8))
    first = daw.differing_sample(got, reference)
    if first is not None:
        raise hp.Failure(what + ": differs from the render at frame %d channel %d"
                         % (first // 2, first % 2))
    print("%s: equal to the render to the bit over %d frames, after %d frames of silence"
          % (what, len(reference) // 8, lead // 2))


def play_and_record(pw, source, out):
    """Records the null sink's monitor while `source` is played into the sink."""
    recorder = pw.start(["pw-record", "--format", "f32", "--rate", str(RATE), "--channels", "2",
                         "-P", "{ node.name = sondrel-test-recorder }", out])
    ports = pw.give_ports("sondrel-test-recorder", "Input")
    pw.link(zip(["null-out:monitor_FL", "null-out:monitor_FR"], ports))
    player = pw.start(["pw-play", "-P", "{ node.name = sondrel-test-player }", source])
    pw.link(zip(pw.give_ports("sondrel-test-player", "Output"), pw.stereo_ports(SINK, "i")))
    try:
        player.wait(timeout=pw.timeout + (LEAD + BODY + TRAIL) / RATE)
    except subprocess.TimeoutExpired:
        raise hp.Failure("pw-play did not finish")
    time.sleep(0.3)  # the last cycles through the filter and into the monitor
    pw.stop(recorder, signal.SIGINT)
    return daw.float_samples(out)[1]


def run_sink(pw, source, out, start, ref_start, live, ref_live):
    """The sink as PipeWire presents it, a file through it at the configured controls and,
    when `live` is given, again after pw-cli set-param changed them."""
    sink = pw.wait_for(lambda: pw.node(SINK), "the node " + SINK)
    props = sink["info"]["props"]
    if (props.get("media.class"), props.get("node.description")) != \
            ("Audio/Sink", "Sondrel headphones"):
        raise hp.Failure("the sink is %r %r" % (props.get("media.class"),
                                                props.get("node.description")))
    reported = pw.props_params(SINK)
    if any(reported.get("sondrel:" + k) != v for k, v in start.items()):
        raise hp.Failure("the sink reports %r, configured %r" % (reported, start))
    pw.give_ports(SINK, "Input")
    pw.link(zip(pw.give_ports(SINK_OUTPUT, "Output"), pw.stereo_ports("null-out", "i")))
    compare(play_and_record(pw, source, out + "-start.wav"), ref_start,
            "%s at the configured %s" % (os.path.basename(out), start))
    if not live:
        return
    pw.set_props(SINK, [("sondrel:" + k, v) for k, v in live.items()])
    pw.wait_for(lambda: all(pw.props_params(SINK).get("sondrel:" + k) == v
                            for k, v in live.items()), "the node to report the new controls")
    # The controls change, the instance stays: the graph's silence rings its filters out
    # (48000 frames, far longer than they take), so the next play starts from the same
    # empty state as a fresh render.
    time.sleep(1.0)
    compare(play_and_record(pw, source, out + "-live.wav"), ref_live,
            "%s after pw-cli set-param %s" % (os.path.basename(out), live))
    pw.check_daemon()


def run_as_listener(pw, source, out, ref):
    """The README's way: a session manager links the sink's output to the default device,
    `wpctl set-default` makes the sink the default, and a player started without a target
    plays through it; what reaches the device must be the render."""
    pw.start_session_manager()
    sink_id = str(pw.wait_for(lambda: pw.node_id(SINK), "the node " + SINK))
    to_device = {(SINK_OUTPUT + ":output_" + ch, "null-out:playback_" + ch) for ch in ("FL", "FR")}
    pw.wait_for(lambda: to_device <= pw.links(), "the session manager to link the sink's output")
    pw.tool("wpctl", "set-default", sink_id)
    pw.wait_for(lambda: pw.default_sink() == SINK, "the sink to become the default output")
    recorder = pw.start(["pw-record", "--format", "f32", "--rate", str(RATE), "--channels", "2",
                         "--target", "null-out", "-P",
                         "{ node.name = sondrel-test-recorder stream.capture.sink = true }",
                         out])
    from_monitor = {("null-out:monitor_" + ch, "sondrel-test-recorder:input_" + ch)
                    for ch in ("FL", "FR")}
    pw.wait_for(lambda: from_monitor <= pw.links(), "the recorder's links")
    player = pw.start(["pw-play", "-P", "{ node.name = sondrel-test-player }", source])
    try:
        player.wait(timeout=pw.timeout + (LEAD + BODY + TRAIL) / RATE)
    except subprocess.TimeoutExpired:
        raise hp.Failure("pw-play did not finish: the session manager did not link it")
    time.sleep(0.3)  # the last cycles through the filter and into the monitor
    pw.stop(recorder, signal.SIGINT)
    # The sink's output still feeds the device alone, not the sink itself (the default now).
    fed = {link for link in pw.links() if link[0].startswith(SINK_OUTPUT + ":")}
    if fed != to_device:
        raise hp.Failure("the sink's output feeds %r" % sorted(fed))
    compare(daw.float_samples(out)[1], ref, "played with %s as the default output" % SINK)


def main():
    ap = argparse.ArgumentParser()
    for option in ("--config", "--lv2-bundle", "--tool", "--bundle", "--work"):
        ap.add_argument(option, required=True)
    args = ap.parse_args()

    missing = hp.missing_tools()
    if missing:
        if os.environ.get("CI"):
            print("FAIL: the PipeWire test needs " + ", ".join(missing) + " (scripts/setup.sh)")
            return 1
        print("SKIP: " + ", ".join(missing) + " not installed (scripts/setup.sh installs them)")
        return SKIP

    # The listener's route needs a session manager and its bus; CI has them.
    missing = hp.missing_tools(hp.SESSION_TOOLS)
    if missing and os.environ.get("CI"):
        print("FAIL: the PipeWire test needs " + ", ".join(missing) + " (scripts/setup.sh)")
        return 1
    listener = not missing
    if missing:
        print("not tested as a listener: " + ", ".join(missing) + " not installed")

    signal.signal(signal.SIGALRM, on_deadline)
    signal.alarm(DEADLINE_S)
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    config = open(args.config).read()
    lv2_path = os.path.join(work, "lv2")
    os.makedirs(lv2_path)
    os.symlink(os.path.abspath(args.lv2_bundle), os.path.join(lv2_path, "Sondrel.lv2"))
    try:
        if URI not in config:
            raise hp.Failure("the configuration does not name " + URI)
        if shutil.which("lv2ls"):
            listed = subprocess.run(["lv2ls"], env=dict(os.environ, LV2_PATH=lv2_path),
                                    stdout=subprocess.PIPE, text=True, timeout=30).stdout.split()
            if URI not in listed:
                raise hp.Failure("no plug-in %s under LV2_PATH=%s" % (URI, lv2_path))

        source = os.path.join(work, "in.wav")
        write_input(source)

        def reference(tag, controls):
            return render(args.tool, args.bundle, source, os.path.join(work, tag + ".wav"),
                          controls)

        # The shipped file as it is, then changed live; and a listener's copy with other
        # numbers after "effect =" and "model =", and "polarity =" added.
        edited = re.sub(r"effect\s*=\s*[-0-9.]+", "effect = %g" % EDITED["effect"], config)
        edited = re.sub(r"model\s*=\s*[-0-9.]+", "model = %g polarity = %g"
                        % (EDITED["model"], EDITED["polarity"]), edited)
        for tag, text, live in (("shipped", config, LIVE), ("edited", edited, None)):
            start = configured_controls(text)
            ref_start = reference(tag + "-ref", start)
            ref_live = reference(tag + "-ref-live", live) if live else None
            if ref_live == ref_start:
                raise hp.Failure("the live settings render as the configured ones: nothing to see")
            with hp.HeadlessPipeWire(os.path.join(work, tag),
                                     [(os.path.basename(args.config), text)],
                                     daemon_env={"LV2_PATH": lv2_path}) as pw:
                run_sink(pw, source, os.path.join(work, tag), start, ref_start, live, ref_live)
            if tag == "shipped" and listener:
                with hp.HeadlessPipeWire(os.path.join(work, "listener"),
                                         [(os.path.basename(args.config), text)],
                                         daemon_env={"LV2_PATH": lv2_path}) as pw:
                    run_as_listener(pw, source, os.path.join(work, "listener.wav"), ref_start)
    except hp.Failure as e:
        print("FAIL: %s" % e)
        for tag in ("shipped", "edited", "listener"):
            log = os.path.join(work, tag, "daemon.log")
            if os.path.exists(log):
                print("daemon log (%s):\n%s" % (tag, open(log).read()))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
