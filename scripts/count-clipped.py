#!/usr/bin/env python3
"""Counts the samples at full scale in a recording of SDL's disk audio driver.

usage: count-clipped.py FILE [s16|f32]   (the game's mix is f32, stereo, 44.1 kHz)
"""
import array
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    fmt = sys.argv[2] if len(sys.argv) > 2 else "f32"
    if fmt not in ("s16", "f32"):
        sys.exit("format must be s16 or f32, not " + fmt)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    samples = array.array("h" if fmt == "s16" else "f")
    samples.frombytes(data[: len(data) // samples.itemsize * samples.itemsize])
    if fmt == "s16":
        clipped = sum(1 for v in samples if v >= 32767 or v <= -32768)
        peak = max((abs(v) for v in samples), default=0) / 32768
    else:
        clipped = sum(1 for v in samples if abs(v) >= 32767 / 32768)
        peak = max((abs(v) for v in samples), default=0)
    seconds = len(samples) / 2 / 44100
    print(f"{len(samples)} samples ({seconds:.1f} s), {clipped} at full scale, peak {peak:.4f}")


if __name__ == "__main__":
    main()
