#!/usr/bin/env python3
"""Independent reference of the blend channel functions and the noise hash.

Runs each dump program given on the command line (see BlendTableDump.cpp) and
compares its output byte for byte with values computed here from the written
rules: integer floors everywhere, soft light through float32 conversions
around the double-precision pow. Exit status 0 when everything matches.
"""

import math
import struct
import subprocess
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def soft_light(d, s):
    if s == 128:
        return d
    e = 2 * (255 - s) if s < 128 else 32640 // s
    base = f32(d / 255.0)
    exponent = f32(e / 255.0)
    p = f32(math.pow(base, exponent))
    return int(f32(p * 255.0)) & 0xFF


def overlay(d, s):
    if d < 128:
        return 2 * d * s // 255
    if d == 128:
        return s
    return 255 - 2 * (255 - d) * (255 - s) // 255


def hard_light(d, s):
    if s < 128:
        return 2 * s * d // 255
    if s == 128:
        return d
    return 255 - 2 * (255 - s) * (255 - d) // 255


def color_dodge(d, s):
    if s == 255:
        return 0 if d == 0 else 255
    if d >= 255 - s:
        return 255
    return 255 * d // (255 - s)


def color_burn(d, s):
    if s == 0:
        return 255 if d == 255 else 0
    if 255 - d >= s:
        return 0
    return 255 - 255 * (255 - d) // s


MODES = {
    1: lambda d, s: min(d + s, 255),
    2: lambda d, s: d * s // 255,
    3: lambda d, s: 255 - (255 - d) * (255 - s) // 255,
    4: overlay,
    5: soft_light,
    6: hard_light,
    7: color_dodge,
    8: color_burn,
    9: min,
    10: max,
    11: lambda d, s: abs(d - s),
    12: lambda d, s: (255 - s) * d // 255 + (255 - d) * s // 255,
}

MASK = 0xFFFFFFFF


def noise_hash(v):
    h = (v ^ (v >> 16) ^ 61) & MASK
    h = (h * 9) & MASK
    h ^= h >> 4
    h = (h * 0x27D4EB2D) & MASK
    h ^= h >> 15
    return h


def hash_byte(v, shift):
    signed = v - (1 << 32) if v & 0x80000000 else v
    return (signed >> (shift & 31)) & 0xFF


# (seed, x, y, width, height, red, green, blue selectors); all take hash bytes.
NOISE_CASES = [
    (12345, 0, 0, 64, 64, 16, 8, 0),
    (0, 0, 7, 33, 5, 24, 31, 27),
    (0xFFFFFFFF, 5, 3, 10, 4, 64, 4, 29),
    (777, 40, 0, 10, 3, 0, 12, 20),
]


def noise_pixels(seed, x, y, width, height, red, green, blue):
    """The generator's colours in visiting order: the position wraps at the
    rectangle's width, so a line need not start at a row's start."""
    seed_hash = noise_hash(seed)
    line = y
    position = x
    line_hash = noise_hash((seed_hash + line) & MASK)
    out = bytearray()
    for _ in range(width * height):
        v = noise_hash((line_hash + position) & MASK)
        out += bytes((hash_byte(v, blue), hash_byte(v, green), hash_byte(v, red), 255))
        position += 1
        if position >= width:
            line += 1
            position = 0
            line_hash = noise_hash((seed_hash + line) & MASK)
    return bytes(out)


def expected():
    out = bytearray()
    for mode in range(1, 13):
        fn = MODES[mode]
        out += bytes(fn(d, s) for d in range(256) for s in range(256))
    for case in NOISE_CASES:
        out += noise_pixels(*case)
    return bytes(out)


def describe(offset):
    table = 65536
    if offset < 12 * table:
        mode, rest = divmod(offset, table)
        d, s = divmod(rest, 256)
        return f"mode {mode + 1} d {d} s {s}"
    offset -= 12 * table
    for case in NOISE_CASES:
        size = case[3] * case[4] * 4
        if offset < size:
            pixel, channel = divmod(offset, 4)
            j, i = divmod(pixel, case[3])
            return f"noise case {case} pixel ({i}, {j}) byte {channel}"
        offset -= size
    return "past the end"


def main(programs):
    want = expected()
    failed = False
    for program in programs:
        got = subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout
        if got == want:
            print(f"{program}: {len(got)} bytes match")
            continue
        failed = True
        if len(got) != len(want):
            print(f"{program}: {len(got)} bytes, expected {len(want)}")
        bad = [i for i in range(min(len(got), len(want))) if got[i] != want[i]]
        print(f"{program}: {len(bad)} bytes differ")
        for i in bad[:20]:
            print(f"  {describe(i)}: got {got[i]}, expected {want[i]}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
