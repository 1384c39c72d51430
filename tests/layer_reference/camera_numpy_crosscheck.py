#!/usr/bin/env python3
"""The default camera's matrices against a float32 NumPy model of its steps.

Usage: camera_numpy_crosscheck.py <layer_dump program>

The model takes every step in float32 as the camera does (sines, cosines and
tangents in double, rounded to float; sums in the order of the terms) and
each element of the view and view-projection matrices must agree within one
unit in the last place.
"""

import math
import struct
import subprocess
import sys

import numpy as np

f32 = np.float32
PI = f32(3.1415927)
SIZES = ((640, 480), (1280, 720), (800, 600), (333, 77))


def from_bits(u):
    return np.frombuffer(struct.pack("<I", u), dtype=np.float32)[0]


def ordered(v):
    """The float's bits as an integer that counts ulps across zero."""
    (i,) = struct.unpack("<i", struct.pack("<f", float(v)))
    return i if i >= 0 else -(i & 0x7FFFFFFF)


def matmul(a, b):
    n = len(a)
    out = [[f32(0)] * n for _ in range(n)]
    for r in range(n):
        for c in range(n):
            s = f32(a[r][0] * b[0][c])
            for k in range(1, n):
                s = f32(s + f32(a[r][k] * b[k][c]))
            out[r][c] = s
    return out


def sin_cos(degrees):
    radians = f32(f32(f32(degrees) * PI) / f32(180))
    return f32(math.sin(float(radians))), f32(math.cos(float(radians)))


def rot_x(d):
    s, c = sin_cos(d)
    return [[f32(1), f32(0), f32(0)], [f32(0), c, s], [f32(0), -s, c]]


def rot_y(d):
    s, c = sin_cos(d)
    return [[c, f32(0), -s], [f32(0), f32(1), f32(0)], [s, f32(0), c]]


def rot_z(d):
    s, c = sin_cos(d)
    return [[c, s, f32(0)], [-s, c, f32(0)], [f32(0), f32(0), f32(1)]]


def look_rotation(eye, target):
    d = [f32(target[i] - eye[i]) for i in range(3)]
    tiny = f32(1e-6)
    if abs(d[0]) < tiny and abs(d[2]) < tiny:
        if abs(d[1]) < tiny:
            return [[f32(1), f32(0), f32(0)], [f32(0), f32(1), f32(0)], [f32(0), f32(0), f32(1)]]
        s = f32(1) if d[1] >= 0 else f32(-1)
        return [[f32(1), f32(0), f32(0)], [f32(0), f32(0), -s], [f32(0), s, f32(0)]]
    length = np.sqrt(f32(f32(f32(d[0] * d[0]) + f32(d[1] * d[1])) + f32(d[2] * d[2])))
    n = [f32(v / length) for v in d]
    across = np.sqrt(f32(f32(n[2] * n[2]) + f32(n[0] * n[0])))
    right = [f32(n[2] / across), f32(0), f32(-n[0] / across)]
    down = [f32(f32(n[1] * right[2]) - f32(n[2] * right[1])),
            f32(f32(n[2] * right[0]) - f32(n[0] * right[2])),
            f32(f32(n[0] * right[1]) - f32(n[1] * right[0]))]
    return [right, down, n]


def default_camera(w, h):
    fov = from_bits(0x41F1C467)
    cx = f32(f32(0) + f32(f32(w) * f32(0.5)))
    cy = f32(f32(0) + f32(f32(h) * f32(0.5)))
    half = f32(f32(h) * f32(0.5))
    eye = [cx, cy, f32(-float(half) / math.tan(0.2637270987033844))]
    target = [cx, cy, f32(0)]
    rotation = orientation = (0.0, 0.0, 0.0)

    o = rot_z(rotation[2])
    for m in (rot_y(rotation[1]), rot_x(rotation[0]), rot_z(orientation[2]), rot_y(orientation[1]),
              rot_x(orientation[0]), look_rotation(eye, target)):
        o = matmul(o, m)

    view = [[f32(0)] * 4 for _ in range(4)]
    for r in range(3):
        for c in range(3):
            view[r][c] = o[c][r]
    for c in range(3):
        dot = f32(f32(f32(eye[0] * o[c][0]) + f32(eye[1] * o[c][1])) + f32(eye[2] * o[c][2]))
        view[3][c] = f32(-dot)
    view[3][3] = f32(1)

    half_angle = f32(f32(f32(fov * PI) / f32(180)) * f32(0.5))
    f = f32(1.0 / math.tan(float(half_angle)))
    aspect = f32(f32(h) / f32(w))
    p = [[f32(0)] * 4 for _ in range(4)]
    p[0][0] = f32(f * aspect)
    p[1][1] = f
    p[2][2] = from_bits(0x3F8020CD)
    p[2][3] = f32(1)
    p[3][2] = from_bits(0xC1F03D80)

    hw, hh = f32(f32(w) * f32(0.5)), f32(f32(h) * f32(0.5))
    vp = [[f32(0)] * 4 for _ in range(4)]
    vp[0][0], vp[1][1], vp[2][2], vp[3][3] = hw, hh, f32(1), f32(1)
    vp[3][0] = f32(f32(0) + hw)
    vp[3][1] = f32(f32(0) + hh)
    return view, matmul(view, matmul(p, vp))


def main(dump):
    failures = 0
    for w, h in SIZES:
        out = subprocess.run([dump, "camera", str(w), str(h)], check=True, capture_output=True, text=True).stdout
        ours = [from_bits(int(line, 16)) for line in out.split()]
        view, view_projection = default_camera(w, h)
        model = [v for m in (view, view_projection) for row in m for v in row]
        worst = max(abs(ordered(a) - ordered(b)) for a, b in zip(ours, model))
        print("%d x %d: largest difference %d ulp" % (w, h, worst))
        for i, (a, b) in enumerate(zip(ours, model)):
            if abs(ordered(a) - ordered(b)) > 1:
                print("  element %d: ours %r, model %r" % (i, float(a), float(b)))
                failures += 1
        if len(ours) != 32:
            print("  expected 32 values, got %d" % len(ours))
            failures += 1
        # The plane z = 0 lands on the pixels.
        for x, y in ((0, 0), (w - 1, h - 1), (w // 3, h // 5)):
            row = [f32(x), f32(y), f32(0), f32(1)]
            X, Y, _, W = (sum(float(row[k]) * float(view_projection[k][c]) for k in range(4)) for c in range(4))
            if abs(X / W - x) > 1e-2 or abs(Y / W - y) > 1e-2:
                print("  (%d, %d) maps to (%f, %f)" % (x, y, X / W, Y / W))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
