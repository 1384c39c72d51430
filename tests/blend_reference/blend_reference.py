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


# ---- pixel classes ----

SLOT_MODES = list(range(13)) + [20]
SAMPLES = 3000


def trunc_div(x, n):
    q = abs(x) // n
    return q if x >= 0 else -q


def lerp_shift(d, s, a):
    return [d[c] + (((s[c] - d[c]) * a) >> 8) for c in range(3)]


def mix(mode, d, s, a):
    b = MODES[mode]
    return [(d[c] * (255 - a) + b(d[c], s[c]) * a) // 255 for c in range(3)]


def add_weighted(d, s, a):
    return [min(d[c] + s[c] * a // 255, 255) for c in range(3)]


def argb_add(d, s, a):
    return [min(d[c] * d[3] // 255 + s[c] * a // 255, 255) for c in range(3)] + [255]


def argb_blend(mode, d, s, sa):
    """Modes 1..12 onto a 32-bit target with effective source alpha sa."""
    da = d[3]
    wd = (255 - sa) * da // 255
    ao = sa + wd
    if ao == 0:
        return [0, 0, 0, 0]
    ws = (255 - da) * sa // 255
    wb = sa * da // 255
    b = MODES[mode]
    return [(ws * s[c] + wb * b(d[c], s[c]) + wd * d[c]) // ao for c in range(3)] + [ao]


def argb_over(d, s, a):
    """Mode 0 onto a 32-bit target with effective source alpha a; alpha 0
    leaves the target as it is, a transparent one included."""
    if a == 0:
        return list(d)
    da = d[3]
    if da == 0 or a == 255:
        return s[:3] + [a]
    if da == 255:
        return lerp_shift(d, s, a) + [255]
    g = (255 - a) * da // 255
    ao = a + g
    return [(d[c] * g + s[c] * a) // ao for c in range(3)] + [ao]


def rgb_rgb(mode, d, s, o):
    if mode == 0:
        return s[:3]
    if mode == 20:
        return add_weighted(d, s, 255)
    return [MODES[mode](d[c], s[c]) for c in range(3)]


def rgb_rgb_o(mode, d, s, o):
    if mode == 0:
        return lerp_shift(d, s, o)
    if mode == 20:
        return add_weighted(d, s, o)
    return mix(mode, d, s, o)


def rgb_argb(mode, d, s, o):
    a = s[3]
    if mode == 0:
        if a == 0:
            return d[:3]
        if a == 255:
            return s[:3]
        return [d[c] + trunc_div((s[c] - d[c]) * a, 256) for c in range(3)]
    if mode == 20:
        return add_weighted(d, s, a)
    return mix(mode, d, s, a)


def rgb_argb_o(mode, d, s, o):
    a = s[3] * o // 255
    if mode == 0:
        return lerp_shift(d, s, a)
    if mode == 20:
        return add_weighted(d, s, a)
    return mix(mode, d, s, a)


def argb_rgb(mode, d, s, o):
    if mode == 0:
        return s[:3] + [255]
    if mode == 20:
        return argb_add(d, s, 255)
    da = d[3]
    return [(s[c] * (255 - da) + MODES[mode](d[c], s[c]) * da) // 255 for c in range(3)] + [255]


def argb_rgb_o(mode, d, s, o):
    if mode == 0:
        return argb_over(d, s, o)
    if mode == 20:
        return argb_add(d, s, o)
    return argb_blend(mode, d, s, o)


def argb_argb_with(a):
    def op(mode, d, s, o):
        alpha = a(s, o)
        if mode == 0:
            return argb_over(d, s, alpha)
        if mode == 20:
            return argb_add(d, s, alpha)
        return argb_blend(mode, d, s, alpha)
    return op


def keep_rgb(mode, d, s, o):
    return rgb_rgb(mode, d, s, o) + [d[3]]


def keep_argb(mode, d, s, o):
    if mode == 0:
        return lerp_shift(d, s, s[3]) + [d[3]]
    return rgb_argb(mode, d, s, o) + [d[3]]


def rgb_argb_noise(mode, d, s, o):
    if mode == 0:
        return lerp_shift(d, s, s[3])
    return rgb_argb(mode, d, s, o)


# (name, function, target bytes); keep in step with Classes in BlendTableDump.cpp.
CLASSES = [
    ("24/24", rgb_rgb, 3),
    ("24/24+o", rgb_rgb_o, 3),
    ("24/32", rgb_argb, 3),
    ("24/32+o", rgb_argb_o, 3),
    ("32/24", argb_rgb, 4),
    ("32/24+o", argb_rgb_o, 4),
    ("32/32", argb_argb_with(lambda s, o: s[3]), 4),
    ("32/32+o", argb_argb_with(lambda s, o: s[3] * o // 255), 4),
    ("colour-only 24", keep_rgb, 4),
    ("colour-only 32", keep_argb, 4),
    ("24/32 noise", rgb_argb_noise, 3),
]


def check_classes(data, program):
    """Recomputes every sampled record; returns the number of mismatches."""
    bad = 0
    pos = 0
    for name, fn, target_bytes in CLASSES:
        for mode in SLOT_MODES:
            for _ in range(SAMPLES):
                rec = data[pos:pos + 16]
                pos += 16
                if len(rec) < 16:
                    print(f"{program}: class records cut short")
                    return bad + 1
                d, s = list(rec[0:4]), list(rec[4:8])
                o = int.from_bytes(rec[8:12], "little") & 0xFF
                got = list(rec[12:16])
                want = fn(mode, d, s, o)
                if target_bytes == 3:
                    want = want + [d[3]]
                if got != want:
                    bad += 1
                    if bad <= 20:
                        print(f"  class {name} mode {mode} d {d} s {s} o {o}: got {got}, expected {want}")
    if pos != len(data):
        print(f"{program}: {len(data) - pos} bytes past the class records")
        bad += 1
    return bad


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
        everything = subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout
        got = everything[:len(want)]
        bad_classes = check_classes(everything[len(want):], program)
        if bad_classes:
            failed = True
            print(f"{program}: {bad_classes} class records differ")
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
