#!/usr/bin/env python3
"""Renders the same input through Sondrel.lv2 with lv2apply and through
Sondrel.vst3 with sondrel-render, at the same parameter values, and compares
the output samples bit for bit: both classes, each model, 44100 and 96000 Hz.

render_identity.py SONDREL_RENDER BUILD_DIR

lv2apply gives a plug-in no control change after the first run, so the values
are set from the start. A control port left at its default is no change of
the parameter, so sondrel-render gets only the values that differ from the
defaults (for Model 0 none: the standard class keeps designing at 44100 Hz
until Model is changed, in both builds)."""
import os
import random
import struct
import subprocess
import sys
import tempfile

CLASSES = [("Sondrel", "urn:zarnek:96A7C7234B6B4A829E8BEE289F869ACC"),
           ("Sondrel (Retained)", "urn:zarnek:5167D8BE9F2D4F8AB95951F798CF23E4")]
RATES = [44100, 96000]
MODELS = [0, 1, 2]
FRAMES = 30000
# Effect and Polarity away from their defaults (50, +), so they take part.
EFFECT, POLARITY = "30", "1"


def write_input(path, rate):
    """Noise and a full-scale impulse on each side now and then, 32-bit float."""
    rnd = random.Random(rate)
    samples = []
    for i in range(FRAMES):
        left, right = rnd.uniform(-0.8, 0.8), rnd.uniform(-0.8, 0.8)
        if i % 7000 == 100:
            left = 1.0
        if i % 7000 == 3600:
            right = -1.0
        samples += [left, right]
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, rate, rate * 8, 8, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_output(path):
    """(format tag, channels, rate, bits) and the data chunk's bytes."""
    raw = open(path, "rb").read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError(f"{path} is not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        chunk, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:  # extensible: the sub-format's first two bytes are the tag
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            data = body
        pos += 8 + size + (size & 1)
    return fmt, data


def first_difference(a, b):
    for i in range(0, min(len(a), len(b)), 4):
        if a[i:i + 4] != b[i:i + 4]:
            return i // 4
    return min(len(a), len(b)) // 4


def main():
    render, build = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "lv2")
        os.mkdir(path)
        os.symlink(os.path.join(build, "Sondrel.lv2"), os.path.join(path, "Sondrel.lv2"))
        env = dict(os.environ, LV2_PATH=path)
        for rate in RATES:
            source = os.path.join(work, f"in{rate}.wav")
            write_input(source, rate)
            for name, uri in CLASSES:
                for model in MODELS:
                    case = f"{name}, model {model}, {rate} Hz"
                    lv2_out = os.path.join(work, "lv2.wav")
                    vst3_out = os.path.join(work, "vst3.wav")
                    subprocess.run(["lv2apply", "-i", source, "-o", lv2_out, "-c", "effect", EFFECT,
                                    "-c", "model", str(model), "-c", "polarity", POLARITY, uri],
                                   env=env, check=True, capture_output=True)
                    values = ["--set", "Effect=" + EFFECT, "--set", "Polarity=" + POLARITY]
                    if model != 0:
                        values += ["--set", f"Model={model}"]
                    subprocess.run([render, "--bundle", os.path.join(build, "Sondrel.vst3"),
                                    "--class", name] + values + [source, vst3_out],
                                   check=True, capture_output=True)
                    lv2_fmt, lv2_data = read_output(lv2_out)
                    vst3_fmt, vst3_data = read_output(vst3_out)
                    if lv2_fmt != (3, 2, rate, 32) or vst3_fmt != (3, 2, rate, 32):
                        failures.append(f"{case}: formats {lv2_fmt} and {vst3_fmt}")
                    elif len(lv2_data) != FRAMES * 8 or len(vst3_data) != FRAMES * 8:
                        failures.append(f"{case}: {len(lv2_data)} and {len(vst3_data)} bytes")
                    elif lv2_data != vst3_data:
                        n = first_difference(lv2_data, vst3_data)
                        failures.append(f"{case}: samples differ from sample {n} "
                                        f"(frame {n // 2}, channel {n % 2})")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
