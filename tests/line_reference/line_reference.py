#!/usr/bin/env python3
"""Random lines drawn by the engine against the line formula evaluated here.

Pixel i (0..D) of a line lies i steps along the major axis and m(i) steps
along the minor axis from the start, with m(i) = floor((2 i d + D) / 2D) when
the line runs toward smaller coordinates along its major axis and
floor((2 i d + D - 1) / 2D) otherwise. The expected pixels are found by
walking the clip rectangle's columns (or rows) and evaluating m directly, so
huge coordinates cost no more than small ones and nothing here shares the
engine's clipping arithmetic.

usage: line_reference.py <line_dump program> [count] [seed]
"""

import random
import subprocess
import sys

WIDTH, HEIGHT = 48, 40
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def expected(clip, off, x0, y0, x1, y1):
    cx, cy, cw, ch = clip
    left, top = max(cx, 0), max(cy, 0)
    right, bottom = min(cx + cw, WIDTH), min(cy + ch, HEIGHT)
    x0 += off[0]
    x1 += off[0]
    y0 += off[1]
    y1 += off[1]
    dx, dy = x1 - x0, y1 - y0
    if left >= right or top >= bottom or (dx == 0 and dy == 0):
        return ""
    sx, sy = (1 if dx >= 0 else -1), (1 if dy >= 0 else -1)
    ax, ay = abs(dx), abs(dy)
    pixels = []
    if ax >= ay:
        big, small, tie_up = ax, ay, dx < 0
        for x in range(left, right):
            i = (x - x0) * sx
            if 0 <= i <= big:
                m = (2 * i * small + big - (0 if tie_up else 1)) // (2 * big)
                y = y0 + sy * m
                if top <= y < bottom:
                    pixels.append((x, y))
    else:
        big, small, tie_up = ay, ax, dy < 0
        for y in range(top, bottom):
            i = (y - y0) * sy
            if 0 <= i <= big:
                m = (2 * i * small + big - (0 if tie_up else 1)) // (2 * big)
                x = x0 + sx * m
                if left <= x < right:
                    pixels.append((x, y))
    pixels.sort(key=lambda p: (p[1], p[0]))
    return " ".join(f"{x},{y}" for x, y in pixels)


def random_record(rng):
    kind = rng.random()
    if kind < 0.05:
        # Whole int32 range: end points far outside, offsets near the ends.
        pick = lambda: rng.choice([INT_MIN, INT_MAX, rng.randint(INT_MIN, INT_MAX), rng.randint(-60, 100)])
        off = (rng.randint(-2**31, 2**31 - 1), rng.randint(-2**31, 2**31 - 1))
        pts = [pick() for _ in range(4)]
    else:
        off = (rng.randint(-8, 8), rng.randint(-8, 8))
        pts = [rng.randint(-40, 88), rng.randint(-40, 80), rng.randint(-40, 88), rng.randint(-40, 80)]
    if rng.random() < 0.2:
        # Axis-parallel and diagonal lines, where ties and end points matter most.
        pts[2 + rng.randint(0, 1)] = pts[rng.randint(0, 1)]
    if rng.random() < 0.1:
        delta = rng.randint(-50, 50)
        pts[2], pts[3] = pts[0] + delta, pts[1] + rng.choice([delta, -delta])
    clip = (rng.randint(-10, 40), rng.randint(-10, 35), rng.randint(-2, 60), rng.randint(-2, 50))
    if rng.random() < 0.3:
        clip = (0, 0, WIDTH, HEIGHT)
    # Drawing coordinates must fit int32 once the offset is taken off again.
    pts = [max(INT_MIN, min(INT_MAX, p)) for p in pts]
    return clip, off, pts, rng.randint(0, 1)


def main():
    dump = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261212)
    records = [random_record(rng) for _ in range(count)]
    text = "".join(
        f"{c[0]} {c[1]} {c[2]} {c[3]} {o[0]} {o[1]} {p[0]} {p[1]} {p[2]} {p[3]} {add}\n" for c, o, p, add in records)
    result = subprocess.run([dump], input=text.encode(), stdout=subprocess.PIPE, check=True)
    lines = result.stdout.decode().split("\n")
    if len(lines) != count + 1:
        print(f"expected {count} result lines, got {len(lines) - 1}")
        return 1
    failures = 0
    for n, ((clip, off, p, add), got) in enumerate(zip(records, lines)):
        want = expected(clip, off, *p)
        if got != want:
            failures += 1
            if failures <= 5:
                print(f"line {n}: clip {clip} offset {off} ({p[0]}, {p[1]}) -> ({p[2]}, {p[3]}) add {add}")
                print(f"  expected: {want}")
                print(f"  drawn:    {got}")
    print(f"{count} lines, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
