#!/usr/bin/env python3
"""Independent model of the generic span fillers at table positions 0 to 15.

Usage: span_reference.py <span_dump program>

Builds one batch of random spans per position (a random texture, a random
target, one span per target row), has the dump program (SpanDump.cpp) draw
them, and draws them again here from the written rules: single-precision
arithmetic after every operation, toward-zero conversions that saturate at the
int32 range (NaN giving 0), the three forms and the per-pixel operations of
the four formats with and without the filter and the opacity. The chosen form
and every byte of the target must agree. Exit status 0 when they do.
"""

import ctypes
import math
import random
import struct
import subprocess
import sys

SPANS = 10000
TARGET_WIDTH = 24
INT_MAX = 2**31 - 1
INT_MIN = -2**31
FLAT = 2.0**-16
NONE, PERSPECTIVE, AFFINE, FIXED_ROW = 0, 1, 2, 3


def f32(x):
    return ctypes.c_float(x).value


def fdiv(a, b):
    if b == 0.0:
        if a != a or a == 0.0:
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


def trunc_sat(f):
    if f != f:
        return 0
    if f >= 2147483648.0:
        return INT_MAX
    if f <= -2147483648.0:
        return INT_MIN
    return int(f)


def floor_sat(f):
    t = trunc_sat(f)
    if t != INT_MIN and t > f:
        return t - 1
    return t


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


# ---- per-pixel operations; d is a mutable list, s a sequence ----

def lerp_shift(d, s, a):
    for c in range(3):
        d[c] = (d[c] + (((s[c] - d[c]) * a) >> 8)) & 0xFF


def over_rgb24(d, s):
    a = s[3]
    if a == 0:
        return
    if a == 255:
        d[0:3] = s[0:3]
        return
    for c in range(3):
        diff = (s[c] - d[c]) * a
        q = abs(diff) // 256
        d[c] = (d[c] + (q if diff >= 0 else -q)) & 0xFF


def composite_over(d, s, a):
    if a == 0:  # drawing nothing changes nothing, even on a transparent target
        return
    da = d[3]
    if da == 0 or a == 255:
        d[0:3] = s[0:3]
        d[3] = a
        return
    if da == 255:
        lerp_shift(d, s, a)
        return
    g = (255 - a) * da // 255
    ao = a + g
    for c in range(3):
        d[c] = (d[c] * g + s[c] * a) // ao
    d[3] = ao


def pixel_op(position, opacity):
    o = opacity & 0xFF
    texture32 = position & 1
    target32 = position & 2
    if position & 8:
        if target32 and texture32:
            # onto 32-bit targets the opacity and the texel's alpha make one
            # alpha, rounded down as the blend kernels form it
            return lambda d, s: composite_over(d, s, (s[3] * o) >> 8)
        if target32:
            return lambda d, s: composite_over(d, s, o)
        if texture32:
            return lambda d, s: lerp_shift(d, s, s[3] * o // 255)
        return lambda d, s: lerp_shift(d, s, o)
    if target32 and texture32:
        return lambda d, s: composite_over(d, s, s[3])
    if target32:
        def opaque(d, s):
            d[0:3] = s[0:3]
            d[3] = 255
        return opaque
    if texture32:
        return over_rgb24

    def copy(d, s):
        d[0:3] = s[0:3]
    return copy


# ---- texture sampling ----

class Texture:
    def __init__(self, data, width, height, bpp):
        self.data, self.width, self.height, self.bpp = data, width, height, bpp

    def texel(self, i, j):
        at = (j * self.width + i) * self.bpp
        return self.data[at:at + self.bpp]

    def nearest(self, u, v):
        return self.texel(clamp(u, 0, self.width - 1), clamp(v, 0, self.height - 1))

    def filtered(self, u, v):
        """Bilinear sample at clamped 16.16 coordinates."""
        fx, fy = u & 0xFFFF, v & 0xFFFF
        i, j = u >> 16, v >> 16

        def mix(a, b, f):
            return (a + (((b - a) * f) >> 16)) & 0xFF
        base = self.texel(i, j)
        if fx and fy:
            right, below, corner = self.texel(i + 1, j), self.texel(i, j + 1), self.texel(i + 1, j + 1)
            return [mix(mix(base[c], right[c], fx), mix(below[c], corner[c], fx), fy) for c in range(self.bpp)]
        if fy:
            below = self.texel(i, j + 1)
            return [mix(base[c], below[c], fy) for c in range(self.bpp)]
        if fx:
            right = self.texel(i + 1, j)
            return [mix(base[c], right[c], fx) for c in range(self.bpp)]
        return base


# ---- one span ----

def span_texels(position, tex, x0, x1, L, R):
    """The dispatcher's form and the texel (or filtered sample) of every pixel."""
    lx, _, _, lq, luq, lvq = L
    rx, _, _, rq, ruq, rvq = R
    bilinear = position & 4
    r = fdiv(f32(lq - rq), rq)
    if abs(r) >= FLAT:
        form = PERSPECTIVE
    else:
        vl, vr = fdiv(lvq, lq), fdiv(rvq, rq)
        if bilinear:
            form = AFFINE if abs(f32(vr - vl)) >= FLAT else FIXED_ROW
        else:
            form = FIXED_ROW if floor_sat(vl) == floor_sat(vr) else AFFINE

    inv = fdiv(1.0, f32(rx - lx))
    dq, duq, dvq = f32(f32(rq - lq) * inv), f32(f32(ruq - luq) * inv), f32(f32(rvq - lvq) * inv)
    h = f32(f32(float(x0) + 0.5) - lx)
    q0, uq0, vq0 = f32(lq + f32(dq * h)), f32(luq + f32(duq * h)), f32(lvq + f32(dvq * h))
    n = x1 - x0
    W, H = tex.width, tex.height
    lim_u, lim_v = (W - 1) * 65536, (H - 1) * 65536

    def filter_coord(scaled, limit):
        return clamp(trunc_sat(scaled) - 32768, 0, limit)

    out = []
    if form == PERSPECTIVE:
        q, uq, vq = q0, uq0, vq0
        if not bilinear:
            for _ in range(n):
                k = fdiv(1.0, q)
                out.append(tex.nearest(trunc_sat(f32(uq * k)), trunc_sat(f32(vq * k))))
                q, uq, vq = f32(q + dq), f32(uq + duq), f32(vq + dvq)
        else:
            qs, dqs = f32(q0 * FLAT), f32(dq * FLAT)
            s = fdiv(65536.0, q0)
            for _ in range(n):
                out.append(tex.filtered(filter_coord(f32(uq * s), lim_u), filter_coord(f32(vq * s), lim_v)))
                qs = f32(qs + dqs)
                s = fdiv(1.0, qs)
                uq, vq = f32(uq + duq), f32(vq + dvq)
    elif form == AFFINE:
        if not bilinear:
            k = fdiv(1.0, q0)
            u, v, du, dv = f32(uq0 * k), f32(vq0 * k), f32(duq * k), f32(dvq * k)
            for _ in range(n):
                out.append(tex.nearest(trunc_sat(u), trunc_sat(v)))
                u, v = f32(u + du), f32(v + dv)
        else:
            s = fdiv(65536.0, q0)
            u, v, du, dv = f32(uq0 * s), f32(vq0 * s), f32(duq * s), f32(dvq * s)
            for _ in range(n):
                out.append(tex.filtered(filter_coord(u, lim_u), filter_coord(v, lim_v)))
                u, v = f32(u + du), f32(v + dv)
    else:
        s = fdiv(65536.0, q0)
        step = floor_sat(f32(duq * s))
        if not bilinear:
            row = clamp(trunc_sat(f32(vq0 * s)), 0, H * 65536 - 1) >> 16
            c = floor_sat(f32(uq0 * s))
            for k in range(n):
                out.append(tex.texel(clamp(c + k * step, 0, W * 65536 - 1) >> 16, row))
        else:
            v = filter_coord(f32(vq0 * s), lim_v)
            c = floor_sat(f32(uq0 * s)) - 32768
            for k in range(n):
                out.append(tex.filtered(clamp(c + k * step, 0, lim_u), v))
    return form, out


def random_end(rng, x, q, u, v):
    x, q = f32(x), f32(q)
    return (x, 0.0, f32(rng.random()), q, f32(f32(u) * q), f32(f32(v) * q))


def random_span(rng, y, tw, th):
    if rng.random() < 0.01:  # spans the guard drops, or empty ones
        x0 = rng.choice([-1, 5, 20])
        x1 = rng.choice([x0, x0 - 1, TARGET_WIDTH + 1])
        return (y, x0, x1, random_end(rng, x0, 1, 0, 0), random_end(rng, x1, 1, 1, 1))
    while True:
        a, b = f32(rng.uniform(0, TARGET_WIDTH)), f32(rng.uniform(0, TARGET_WIDTH))
        lx, rx = min(a, b), max(a, b)
        x0, x1 = math.ceil(lx - 0.5), math.ceil(rx - 0.5)
        if x0 < x1 and rx - lx >= 0.25:
            break
    shape = rng.randrange(4)
    ql = rng.uniform(0.25, 2.25)
    qr = rng.uniform(0.25, 2.25) if shape == 0 else ql
    ul, ur = rng.uniform(-0.3, 1.3) * tw, rng.uniform(-0.3, 1.3) * tw
    vl, vr = rng.uniform(-0.3, 1.3) * th, rng.uniform(-0.3, 1.3) * th
    if shape == 1:
        vr = vl
    elif shape == 2:
        vr = math.floor(vl) + rng.random() * 0.99
    return (y, x0, x1, random_end(rng, lx, ql, ul, vl), random_end(rng, rx, qr, ur, vr))


def random_texture(rng, size, bpp):
    data = bytearray(rng.getrandbits(8) for _ in range(size))
    if bpp == 4:
        for i in range(3, size, 4):
            pick = rng.randrange(4)
            data[i] = 0 if pick == 0 else 255 if pick == 1 else data[i]
    return data


def main():
    dump = sys.argv[1]
    rng = random.Random(20261213)
    batches = []
    for position in range(16):
        tw, th = rng.randint(1, 9), rng.randint(1, 9)
        texel_bytes = 4 if position & 1 else 3
        pixel_bytes = 4 if position & 2 else 3
        opacity = rng.randrange(255) if position & 8 else 255
        texture = random_texture(rng, tw * th * texel_bytes, texel_bytes)
        target = random_texture(rng, TARGET_WIDTH * SPANS * pixel_bytes, pixel_bytes)
        spans = [random_span(rng, y, tw, th) for y in range(SPANS)]
        batches.append((position, tw, th, opacity, texture, target, spans))

    data = [struct.pack("<I", len(batches))]
    for position, tw, th, opacity, texture, target, spans in batches:
        data.append(struct.pack("<6i", position, tw, th, TARGET_WIDTH, SPANS, opacity))
        data.append(bytes(texture))
        data.append(bytes(target))
        data.append(struct.pack("<i", len(spans)))
        for y, x0, x1, L, R in spans:
            data.append(struct.pack("<3i12f", y, x0, x1, *L, *R))
    result = subprocess.run([dump], input=b"".join(data), stdout=subprocess.PIPE, check=True).stdout

    at = 0
    failures = 0
    for position, tw, th, opacity, texture, target, spans in batches:
        texel_bytes = 4 if position & 1 else 3
        pixel_bytes = 4 if position & 2 else 3
        forms = result[at:at + len(spans)]
        at += len(spans)
        size = len(target)
        drawn = result[at:at + size]
        at += size
        tex = Texture(texture, tw, th, texel_bytes)
        op = pixel_op(position, opacity)
        row_bytes = TARGET_WIDTH * pixel_bytes
        seen = set()
        for y, x0, x1, L, R in spans:
            inside = 0 <= x0 <= x1 <= TARGET_WIDTH
            form, texels = span_texels(position, tex, x0, x1, L, R) if inside else (NONE, [])
            row = target[y * row_bytes:(y + 1) * row_bytes]
            for k, s in enumerate(texels):
                at_px = (x0 + k) * pixel_bytes
                d = list(row[at_px:at_px + pixel_bytes])
                op(d, s)
                row[at_px:at_px + pixel_bytes] = bytes(d)
            seen.add(form)
            got = drawn[y * row_bytes:(y + 1) * row_bytes]
            if forms[y] != form or got != row:
                failures += 1
                if failures <= 5:
                    print(f"position {position} span {y} x0 {x0} x1 {x1} L {L} R {R}: form {forms[y]} expected "
                          f"{form}\n  got      {got.hex()}\n  expected {bytes(row).hex()}")
        if seen != {NONE, PERSPECTIVE, AFFINE, FIXED_ROW}:
            print(f"position {position}: the random spans took only the forms {sorted(seen)}")
            failures += 1
    if at != len(result):
        print(f"dump wrote {len(result)} bytes, expected {at}")
        failures += 1
    print(f"{16 * SPANS} spans, {failures} differing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
