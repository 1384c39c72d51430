#!/usr/bin/env python3
"""Sanity cross-check of the opaque 24-bit blend modes against ImageMagick.

Usage: imagemagick_crosscheck.py <convert program> <dump program>

The dump program's channel tables (see BlendTableDump.cpp) are the result of
an opaque 24-bit source on a 24-bit target. The same 65,536 (d, s) pairs are
laid out as two 256 x 256 grey images (destination d down the rows, source s
across the columns) and composited by ImageMagick; every channel must lie
within 1 of ours. ImageMagick is a comparison, not the definition, so only
the modes whose formulas agree are checked.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from ppm import read_ppm, write_ppm  # noqa: E402

# Our mode number -> ImageMagick's -compose operator.
COMPOSE = {
    2: "Multiply",
    3: "Screen",
    4: "Overlay",
    6: "HardLight",
    7: "ColorDodge",
    8: "ColorBurn",
    9: "Darken",
    10: "Lighten",
    11: "Difference",
    12: "Exclusion",
}

# Pairs where our rule differs from ImageMagick's by design: a white source
# dodges a black destination to black here.
KNOWN_DIFFERENCES = {(7, 0, 255)}


def write_grey(path, value):
    """A 256 x 256 grey picture whose pixel (x, y) is value(x, y)."""
    write_ppm(path, 256, 256, (value(x, y) for y in range(256) for x in range(256) for _ in range(3)))


def main(convert, dump):
    tables = subprocess.run([dump], check=True, stdout=subprocess.PIPE).stdout
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        dst = os.path.join(tmp, "dst.ppm")
        src = os.path.join(tmp, "src.ppm")
        write_grey(dst, lambda x, y: y)
        write_grey(src, lambda x, y: x)
        for mode, op in COMPOSE.items():
            out = os.path.join(tmp, f"out{mode}.ppm")
            subprocess.run([convert, dst, src, "-compose", op, "-composite", "-depth", "8", out], check=True)
            _, _, theirs = read_ppm(out)
            ours = tables[(mode - 1) * 65536:mode * 65536]
            worst = 0
            bad = []
            for d in range(256):
                for s in range(256):
                    if (mode, d, s) in KNOWN_DIFFERENCES:
                        continue
                    diff = abs(ours[d * 256 + s] - theirs[(d * 256 + s) * 3])
                    worst = max(worst, diff)
                    if diff > 1 and len(bad) < 5:
                        bad.append((d, s, ours[d * 256 + s], theirs[(d * 256 + s) * 3]))
            print(f"mode {mode} ({op}): largest difference {worst}")
            for d, s, a, b in bad:
                print(f"  d {d} s {s}: ours {a}, ImageMagick {b}")
            failed |= worst > 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
