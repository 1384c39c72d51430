#!/usr/bin/env python3
"""The box blur of opaque 24-bit pictures against Pillow's ImageFilter.BoxBlur.

Usage: pillow_blur_crosscheck.py <filter_dump program>

Pillow repeats the edge pixels where we count pixels outside the picture as
absent, so only interior pixels (whose box lies inside the picture) are
compared. Pillow rounds, we truncate: every channel must lie within 1.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageFilter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from pictures import compare, test_picture  # noqa: E402
from ppm import read_ppm, write_ppm  # noqa: E402

RADII = (1, 2, 4, 7, 8, 32)


def main(dump):
    width, height = 160, 120
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.ppm")
        write_ppm(source, width, height, test_picture(width, height, 108))
        picture = Image.open(source).convert("RGB")
        for r in RADII:
            ours_path = os.path.join(tmp, "ours-%d.ppm" % r)
            subprocess.run([dump, "blur", str(r), source, ours_path], check=True)
            _, _, ours = read_ppm(ours_path)
            theirs = picture.filter(ImageFilter.BoxBlur(r)).tobytes()
            ok, worst, where = compare(width, height, ours, theirs,
                                       lambda x, y: r <= x < width - r and r <= y < height - r, 1)
            print("radius %d: largest interior difference %d %s" % (r, worst, where or ""))
            failures += not ok
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
