#!/usr/bin/env python3
"""The area-average reduction against ImageMagick's -scale 50%.

Usage: imagemagick_half_crosscheck.py <convert program> <filter_dump program>

Halving 1024 x 768 averages exact 2 x 2 blocks in both; ImageMagick rounds,
we truncate, so every channel must lie within 1.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from pictures import compare, test_picture  # noqa: E402
from ppm import read_ppm, write_ppm  # noqa: E402


def main(convert, dump):
    width, height = 1024, 768
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.ppm")
        ours_path = os.path.join(tmp, "ours.ppm")
        theirs_path = os.path.join(tmp, "theirs.ppm")
        write_ppm(source, width, height, test_picture(width, height, 210))
        subprocess.run([dump, "half", source, ours_path], check=True)
        subprocess.run([convert, source, "-scale", "50%", "-depth", "8", "ppm:" + theirs_path], check=True)
        w, h, ours = read_ppm(ours_path)
        tw, th, theirs = read_ppm(theirs_path)
        assert (w, h) == (tw, th) == (width // 2, height // 2), (w, h, tw, th)
        ok, worst, where = compare(w, h, ours, theirs, lambda x, y: True, 1)
        print("largest difference %d %s" % (worst, where or ""))
        return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
