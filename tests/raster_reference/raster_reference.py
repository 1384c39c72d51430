#!/usr/bin/env python3
"""Independent model of polygon clipping and triangle set-up on random meshes.

Usage: raster_reference.py <raster_dump program>

Builds 10,000 random meshes: jittered grids of cells, each cell split into two
triangles that run clockwise on the screen and share their edges, given in
clip space with a random w per vertex, over a random viewport inside a small
target that cuts through them. The dump program (RasterDump.cpp) draws them
with a counting span filler; this script draws them again from the written
rules in single precision (NumPy float32, one rounding per operation, over
all triangles at once): the near plane, the four viewport sides and the far
plane clipped Sutherland-Hodgman style with crossing points measured from the
outside vertex and not written twice, the division by w and the clamp into the viewport, the fan from the
first vertex with back faces dropped, and the scan conversion by the top-left
rule. Every pixel must be drawn at most once and the two counts must agree
pixel for pixel. Exit status 0 when they do.
"""

import random
import struct
import subprocess
import sys

import numpy as np

MESHES = 10000
MAX_SIDE = 40
CAPACITY = 10  # input plus six
F = np.float32


def make_meshes(rng):
    meshes = []
    for _ in range(MESHES):
        width = rng.randint(8, MAX_SIDE)
        height = rng.randint(8, MAX_SIDE)
        vx = rng.randint(0, width - 4)
        vy = rng.randint(0, height - 4)
        vw = rng.randint(1 if rng.random() < 0.05 else 4, width - vx)
        vh = rng.randint(4, height - vy)
        if rng.random() < 0.02:
            vw = 0  # a viewport of width 0 draws nothing
        cols = rng.randint(1, 4)
        rows = rng.randint(1, 4)
        left = rng.uniform(-8.0, width * 0.6)
        top = rng.uniform(-8.0, height * 0.6)
        cell_w = rng.uniform(2.0, width * 0.5)
        cell_h = rng.uniform(2.0, height * 0.5)
        # Half-pixel grids put pixel centres on the edges now and then.
        snap = rng.random() < 0.25
        vertices = []
        for j in range(rows + 1):
            for i in range(cols + 1):
                x = left + i * cell_w + rng.uniform(-0.25, 0.25) * cell_w
                y = top + j * cell_h + rng.uniform(-0.25, 0.25) * cell_h
                if snap:
                    x = round(x * 2.0) / 2.0
                    y = round(y * 2.0) / 2.0
                w = 1.0 if snap else rng.uniform(0.5, 3.0)
                z = rng.uniform(0.05, 0.95)
                vertices.append([F(x * w), F(y * w), F(z * w), F(w), F(rng.random()), F(rng.random())])
        triangles = []
        for j in range(rows):
            for i in range(cols):
                a = j * (cols + 1) + i
                b, c, d = a + 1, a + cols + 2, a + cols + 1
                pair = [(a, b, c), (a, c, d)] if rng.random() < 0.5 else [(a, b, d), (b, c, d)]
                for t in pair:
                    k = rng.randrange(3)  # any corner may start the fan
                    triangles.append(t[k:] + t[:k])
        meshes.append(((width, height, vx, vy, vw, vh), np.array(vertices, dtype=np.float32),
                       np.array(triangles, dtype=np.uint32)))
    return meshes


def encode(meshes):
    out = [struct.pack('<I', len(meshes))]
    for header, vertices, triangles in meshes:
        out.append(struct.pack('<6iI', *header, len(vertices)))
        out.append(vertices.tobytes())
        out.append(struct.pack('<I', len(triangles)))
        out.append(triangles.tobytes())
    return b''.join(out)


# ---- clipping ---------------------------------------------------------------

def clip_stage(poly, count, distance):
    """One stage over all polygons: poly (N, CAPACITY, 6), count (N,)."""
    n = poly.shape[0]
    rows = np.arange(n)
    d = distance(poly)
    out = np.zeros_like(poly)
    written = np.zeros(n, dtype=np.int64)

    def put(mask, values, advance):
        idx = rows[mask]
        out[idx, written[mask]] = values[mask]
        written[:] += advance & mask

    with np.errstate(all='ignore'):
        for k in range(int(count.max(initial=0))):
            active = k < count
            prev = np.where(k == 0, count - 1, k - 1)
            prev = np.where(active, prev, 0)
            p = poly[rows, prev]
            c = poly[:, k]
            dp = d[rows, prev]
            dc = d[:, k]
            c_in = dc >= F(0)
            p_in = dp >= F(0)
            # Crossings are measured from the outside vertex; an inside
            # vertex on the plane is the crossing itself.
            entering = active & c_in & ~p_in
            t = (dp / (dp - dc)).astype(F)
            crossing = np.where((dc == 0)[:, None], c, (p + (c - p) * t[:, None]).astype(F))
            put(entering, crossing, np.any(crossing != c, axis=1))
            put(active & c_in, c, np.ones(n, dtype=bool))
            leaving = active & ~c_in & p_in
            t = (dc / (dc - dp)).astype(F)
            crossing = np.where((dp == 0)[:, None], p, (c + (p - c) * t[:, None]).astype(F))
            put(leaving, crossing, np.any(crossing != p, axis=1))
    assert written.max(initial=0) <= CAPACITY - 1
    return out, written


def plane(a, b, c, d):
    a, b, c = F(a), F(b), F(c)

    def distance(poly):
        x, y, z, w = poly[..., 0], poly[..., 1], poly[..., 2], poly[..., 3]
        return (a * x + b * y + c * z + d[:, None] * w).astype(F)
    return distance


def clip(poly, count, left, top, right, bottom):
    stages = [
        lambda p: p[..., 2],
        plane(1, 0, 0, -left), plane(-1, 0, 0, right), plane(0, 1, 0, -top), plane(0, -1, 0, bottom),
        lambda p: (p[..., 3] - p[..., 2]).astype(F),
    ]
    for stage in stages:
        poly, count = clip_stage(poly, count, stage)
        count = np.where(count < 3, 0, count)
    return poly, count


# ---- scan conversion ----------------------------------------------------------

def ceil_int(v):
    # Rows and columns of dropped triangles may be NaN; they are masked out.
    with np.errstate(invalid='ignore'):
        return np.nan_to_num(np.ceil(v), nan=0.0).astype(np.int64)


def raster(mesh, xs, ys, heights, shape):
    """Triangles given by xs, ys (M, 3) in divided form; returns the counts."""
    ax, bx, cx = xs[:, 0].copy(), xs[:, 1].copy(), xs[:, 2].copy()
    ay, by, cy = ys[:, 0].copy(), ys[:, 1].copy(), ys[:, 2].copy()

    def swap(x1, y1, x2, y2):
        s = y1 > y2
        return np.where(s, x2, x1), np.where(s, y2, y1), np.where(s, x1, x2), np.where(s, y1, y2)
    ax, ay, bx, by = swap(ax, ay, bx, by)
    bx, by, cx, cy = swap(bx, by, cx, cy)
    ax, ay, bx, by = swap(ax, ay, bx, by)
    area = ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)).astype(F)
    half = F(0.5)
    y0 = np.maximum(ceil_int(ay - half), 0)
    ym = ceil_int(by - half)
    y1 = np.minimum(ceil_int(cy - half), heights)
    valid = (ay < cy) & ((area > 0) | (area < 0)) & (y0 < y1)

    with np.errstate(all='ignore'):
        def edge(fx, fy, tx, ty, row):
            step = ((tx - fx) * (F(1) / (ty - fy))).astype(F)
            h = ((row.astype(F) + half) - fy).astype(F)
            return (fx + h * step).astype(F), step
        long_at, long_step = edge(ax, ay, cx, cy, y0)
        first_at, first_step = edge(ax, ay, bx, by, y0)
        two_phases = y0 < ym
        second_row = np.where(two_phases, np.minimum(ym, y1), y0)
        second_at, second_step = edge(bx, by, cx, cy, second_row)
    short_at = np.where(two_phases, first_at, second_at)
    short_step = np.where(two_phases, first_step, second_step)
    left_is_long = area > 0

    diff = np.zeros((shape[0], shape[1], shape[2] + 1), dtype=np.int16)
    rows_needed = int((y1 - y0)[valid].max(initial=0))
    for k in range(rows_needed):
        row = y0 + k
        switch = row == second_row
        short_at = np.where(switch, second_at, short_at)
        short_step = np.where(switch, second_step, short_step)
        left = np.where(left_is_long, long_at, short_at)
        right = np.where(left_is_long, short_at, long_at)
        x0 = ceil_int(left - half)
        x1 = ceil_int(right - half)
        draw = valid & (row < y1) & (x0 < x1)
        np.add.at(diff, (mesh[draw], row[draw], x0[draw]), 1)
        np.add.at(diff, (mesh[draw], row[draw], x1[draw]), -1)
        long_at = (long_at + long_step).astype(F)
        short_at = (short_at + short_step).astype(F)
    return np.cumsum(diff, axis=2, dtype=np.int16)[:, :, :shape[2]]


def reference(meshes):
    sizes = np.array([len(triangles) for _, _, triangles in meshes])
    owners = np.repeat(np.arange(len(meshes)), sizes)
    viewports = np.array([[h[2], h[3], h[2] + h[4], h[3] + h[5]] for h, _, _ in meshes], dtype=F)[owners]
    left, top, right, bottom = viewports[:, 0], viewports[:, 1], viewports[:, 2], viewports[:, 3]
    poly = np.zeros((len(owners), CAPACITY, 6), dtype=F)
    poly[:, :3] = np.concatenate([vertices[triangles] for _, vertices, triangles in meshes])
    count = np.full(len(owners), 3)
    poly, count = clip(poly, count, left, top, right, bottom)

    # The division by w and the clamp into the viewport.
    with np.errstate(all='ignore'):
        q = (F(1) / poly[..., 3]).astype(F)
        x = (poly[..., 0] * q).astype(F)
        y = (poly[..., 1] * q).astype(F)
    x = np.where(x < left[:, None], left[:, None], np.where(x > right[:, None], right[:, None], x))
    y = np.where(y < top[:, None], top[:, None], np.where(y > bottom[:, None], bottom[:, None], y))

    # The fan, back faces dropped.
    tri_mesh, tri_x, tri_y = [], [], []
    for i in range(1, CAPACITY - 1):
        present = i + 1 < count
        x0, x1, x2 = x[:, 0], x[:, i], x[:, i + 1]
        y0, y1, y2 = y[:, 0], y[:, i], y[:, i + 1]
        turn = ((y2 - y1) * (x1 - x0) - (x2 - x1) * (y1 - y0)).astype(F)
        keep = present & (turn > 0)
        tri_mesh.append(owners[keep])
        tri_x.append(np.stack([x0, x1, x2], axis=1)[keep])
        tri_y.append(np.stack([y0, y1, y2], axis=1)[keep])
    tri_mesh = np.concatenate(tri_mesh)
    heights = np.array([meshes[m][0][1] for m in range(len(meshes))])[tri_mesh]
    shape = (len(meshes), MAX_SIDE, MAX_SIDE)
    return raster(tri_mesh, np.concatenate(tri_x), np.concatenate(tri_y), heights, shape)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    rng = random.Random(52)
    meshes = make_meshes(rng)
    result = subprocess.run([sys.argv[1]], input=encode(meshes), capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        print('raster_dump failed:', result.stderr.decode(errors='replace'))
        return 1
    expected = reference(meshes)
    data = result.stdout
    at = 0
    failures = 0
    covered = 0
    for m, (header, _, _) in enumerate(meshes):
        width, height = header[0], header[1]
        got = np.frombuffer(data, dtype=np.uint8, count=width * height, offset=at).reshape(height, width)
        at += width * height
        want = expected[m, :height, :width]
        covered += int((got > 0).sum())
        if got.max(initial=0) > 1:
            y, x = np.argwhere(got > 1)[0]
            print(f'mesh {m}: pixel ({x}, {y}) drawn {got[y, x]} times')
            failures += 1
        elif not np.array_equal(got, want):
            y, x = np.argwhere(got != want)[0]
            print(f'mesh {m}: pixel ({x}, {y}) drawn {got[y, x]} times, the model says {want[y, x]}')
            failures += 1
        if failures >= 10:
            break
    if at != len(data) and failures == 0:
        print('raster_dump wrote', len(data), 'bytes, expected', at)
        return 1
    if failures:
        return 1
    print(f'{len(meshes)} meshes, {covered} pixels drawn once, none twice, all as the model draws them')
    return 0


if __name__ == '__main__':
    sys.exit(main())
