#!/usr/bin/env python3
"""The box-blur filter over opaque pictures against Pillow's ImageFilter.BoxBlur.

Usage: blur_filter_pillow_crosscheck.py <layer_dump program>

The filter grows the picture by the radius and counts pixels outside it as
absent, where Pillow repeats the edge pixels; only interior pixels (whose box
lies inside the picture) are compared. Pillow rounds, we truncate: every
channel must lie within 1.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "filter_reference"))

from pictures import compare, test_picture  # noqa: E402
from ppm import read_ppm, write_ppm  # noqa: E402

RADII = (1, 2, 5, 8, 20)


def main(dump):
    width, height = 150, 110
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.ppm")
        write_ppm(source, width, height, test_picture(width, height, 59))
        picture = Image.open(source).convert("RGB")
        for r in RADII:
            ours_path = os.path.join(tmp, "ours-%d.ppm" % r)
            subprocess.run([dump, "blur", str(r), source, ours_path], check=True)
            w, h, ours = read_ppm(ours_path)
            assert (w, h) == (width, height), (w, h)
            theirs = picture.filter(ImageFilter.BoxBlur(r)).tobytes()
            ok, worst, where = compare(width, height, ours, theirs,
                                       lambda x, y: r <= x < width - r and r <= y < height - r, 1)
            print("radius %d: largest interior difference %d %s" % (r, worst, where or ""))
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
