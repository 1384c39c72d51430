#!/usr/bin/env python3
"""Draws the game's cursors into programs/velmarin_sys/resources/CURSOR/.

Each cursor is a 32 x 32 BMP, 32 bits per pixel, bottom-up, BGRA with the
alpha channel as coverage; the file header's two reserved words hold the hot
spot's x and y. Shapes are signed distance fields: a coloured body inside a
black outline, smoothed at the outline's outer edge only, so every partly
covered pixel is black and reads the same with straight or premultiplied alpha.
"""

import math
import os
import struct

SIZE = 32
OUTLINE = 1.6
SAMPLES = 4


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def segment(ax, ay, bx, by, r):
    def sdf(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - t * dx, py - t * dy) - r
    return sdf


def polygon(points):
    def sdf(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            d = min(d, segment(ax, ay, bx, by, 0.0)(x, y))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def render(shape, fill):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            outer = inner = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    d = shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    outer += d <= OUTLINE
                    inner += d <= 0
            total = SAMPLES * SAMPLES
            if outer < total:
                row.append((0, 0, 0, round(255 * outer / total)))
            else:
                k = inner / total
                row.append(tuple(round(c * k) for c in fill) + (255,))
        rows.append(row)
    return rows


def bmp(rows, hot):
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), hot[0], hot[1], 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


CURSORS = {
    # A slim arrowhead with a notched tail.
    "ID_CURSOR_DEFAULT": (polygon([(2, 2), (21, 15), (13, 16), (18, 26), (14, 28), (9, 18), (3, 24)]),
                          (244, 235, 208), (2, 2)),
    # A raised index finger over a rounded fist.
    "ID_CURSOR_HAND": (union(segment(13, 4, 13, 16, 2.6), segment(13, 20, 22, 20, 5.5), segment(12, 24, 22, 25, 4.5)),
                       (246, 215, 176), (13, 2)),
    # A magnifying glass: the hot spot is the lens centre.
    "ID_CURSOR_20": (union(ring(12, 12, 7.5, 3.0), segment(18, 18, 27, 27, 2.4)), (120, 170, 220), (12, 12)),
    # A target ring with a cross.
    "ID_CURSOR_21": (union(ring(15, 15, 9, 2.4), segment(15, 3, 15, 27, 1.0), segment(3, 15, 27, 15, 1.0)),
                     (214, 60, 60), (15, 15)),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "programs", "velmarin_sys", "resources", "CURSOR")
    os.makedirs(folder, exist_ok=True)
    for name, (shape, fill, hot) in CURSORS.items():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bmp(render(shape, fill), hot))


if __name__ == "__main__":
    main()
