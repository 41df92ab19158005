#!/usr/bin/env python3
"""Write and read back a 100,000-frame recording (nine channels) with Python's
configparser, the way bench_ini.cpp does with our store and SimpleIni, and
print the seconds taken and the peak extra resident memory."""

import argparse
import configparser
import os
import resource
import tempfile
import time

CHANNELS = ["leftbutton", "rightbutton", "upbutton", "downbutton", "abutton",
            "bbutton", "xbutton", "righttrigger", "leftstickvalue"]


def make_channels(frames):
    # The same values as make_channels() in bench_ini.cpp.
    channels = [dict() for _ in CHANNELS]
    for pos in range(2, frames + 1):
        for c in range(8):
            channels[c][pos] = 1.0 if (pos // 23 + c) % 3 == 0 else 0.0
        channels[8][pos] = float((pos * 7919) % 65535 - 32767) / 32767.0
    return channels


def text_of(value):
    # repr() is the shortest round-trip text, as std::to_chars writes; whole
    # numbers without ".0" so the file matches ours byte for byte.
    return str(int(value)) if value.is_integer() else repr(value)


def write_recording(path, channels, frames):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    for name, values in zip(CHANNELS, channels):
        parser.add_section(name)
        section = parser[name]
        for k in range(1, frames + 1):
            section[str(k)] = text_of(values.get(k, 0.0))
    with open(path, "w", encoding="utf-8") as f:
        parser.write(f, space_around_delimiters=False)


def read_recording(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    loaded = []
    for name in CHANNELS:
        values = {}
        k = 1
        while True:
            if not parser.has_option(name, str(k)):
                if k != 1:
                    break
                values[k] = 1.0
            else:
                try:
                    values[k] = parser.getfloat(name, str(k))
                except ValueError:
                    values[k] = 0.0
            k += 1
        loaded.append(values)
    return loaded


def peak_rss_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def main():
    args = argparse.ArgumentParser(description=__doc__)
    args.add_argument("--frames", type=int, default=100_000)
    args.add_argument("--repeat", type=int, default=3)
    opts = args.parse_args()

    channels = make_channels(opts.frames)
    base_mb = peak_rss_mb()
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "recording.ini")
        best = None
        for _ in range(opts.repeat):
            start = time.perf_counter()
            write_recording(path, channels, opts.frames)
            loaded = read_recording(path)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
        for c, values in enumerate(channels):
            for k in range(2, opts.frames + 1):
                if loaded[c][k] != values[k]:
                    raise SystemExit(f"read back differs: {CHANNELS[c]} key {k}")
        size_mb = os.path.getsize(path) / (1024.0 * 1024.0)
    print(f"configparser: {best:.3f} s (best of {opts.repeat}), "
          f"peak extra memory {peak_rss_mb() - base_mb:.1f} MB, file {size_mb:.2f} MB")


if __name__ == "__main__":
    main()
