"""Watches a window of an X server for XvfbSamplePlayCheck.sh: captures it
through Xlib, each capture costing milliseconds, and waits in one process for
what a step of the sample play waits for, where a separate capture and compare
program per look cost a tenth of a second of processor time each.

Usage: WindowWatch.py <mode> <program pid> <window id> <deadline> <out.ppm> [args]
  stable [<moving>]                 a picture that holds still
  match <golden.ppm> [<region>]     a still picture equal to the golden one
                                    (only within the region, when given)
  differ <golden.ppm> [<moving>]    a still picture other than the golden one
The deadline is in seconds since the epoch. A picture holds still when two
captures 300 ms apart are equal; what lies in a moving region (WxH+X+Y) may
change meanwhile and is blacked out when the pictures are compared with each
other (a golden one is compared whole). The last still picture, as captured, is written
to <out.ppm> (binary PPM). Exits 0 when the awaited picture came, 2 when the
program ended, and when the deadline passed first 5, the last still picture
in <out.ppm>, or 3 when no picture held still; 4 on a fault of its own.
"""

import ctypes
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from processes import alive  # noqa: E402
from ppm import read_ppm, write_ppm  # noqa: E402
from xlib import IS_VIEWABLE, XWindowAttributes, x11  # noqa: E402


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1).value

x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


def die(message):
    print("WindowWatch.py: " + message, file=sys.stderr)
    sys.exit(4)


def channel(data, count, mask, bytes_per_pixel):
    """The 8-bit channel of each pixel of 32- or 24-bit LSB-first data."""
    shift = (mask & -mask).bit_length() - 1
    if mask >> shift != 0xFF or shift % 8 != 0:
        die("a visual with channels of other than 8 bits")
    return data[shift // 8::bytes_per_pixel][:count]


class Capture:
    """The window's pixels as the server gave them; two captures are compared
    in that form and turned into RGB only when they are looked at closer."""

    def __init__(self, width, height, raw, step, masks):
        self.size = (width, height)
        self.raw = raw
        self.step = step
        self.masks = masks
        self._rgb = None

    def rgb(self):
        """(width, height, RGB bytes)."""
        if self._rgb is None:
            count = self.size[0] * self.size[1]
            rgb = bytearray(count * 3)
            for offset, mask in enumerate(self.masks):
                rgb[offset::3] = channel(self.raw, count, mask, self.step)
            self._rgb = (self.size[0], self.size[1], bytes(rgb))
        return self._rgb


def capture(display, window):
    """The window's Capture, or None when it is not there or not shown."""
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return None
    if attributes.map_state != IS_VIEWABLE:
        return None
    width, height = attributes.width, attributes.height
    image = x11.XGetImage(display, window, 0, 0, width, height, ALL_PLANES, ZPIXMAP)
    x11.XSync(display, 0)
    if not image:
        return None
    try:
        picture = image.contents
        if picture.byte_order != 0 or picture.bits_per_pixel not in (24, 32):
            die("a pixel format other than 24 or 32 bits, least significant byte first")
        step = picture.bits_per_pixel // 8
        row = width * step
        raw = ctypes.string_at(picture.data, picture.bytes_per_line * height)
        if picture.bytes_per_line != row:
            raw = b"".join(raw[y * picture.bytes_per_line:y * picture.bytes_per_line + row] for y in range(height))
        return Capture(width, height, raw, step, (picture.red_mask, picture.green_mask, picture.blue_mask))
    finally:
        x11.XFree(image.contents.data)
        x11.XFree(image)


def parse_region(text):
    size, _, rest = text.partition("+")
    w, h = (int(v) for v in size.split("x"))
    x, y = (int(v) for v in rest.split("+"))
    return w, h, x, y


def blacken(picture, region):
    """The picture with the region filled black."""
    if region is None:
        return picture[2]
    width, height, rgb = picture
    w, h, x, y = region
    out = bytearray(rgb)
    left, right = max(0, x), min(width, x + w)
    if left >= right:
        return bytes(out)
    for row in range(max(0, y), min(height, y + h)):
        out[(row * width + left) * 3:(row * width + right) * 3] = bytes((right - left) * 3)
    return bytes(out)


def crop(picture, region):
    width, height, rgb = picture
    w, h, x, y = region
    return b"".join(rgb[(row * width + x) * 3:(row * width + x + w) * 3] for row in range(y, min(height, y + h)))


def write_whole_ppm(path, picture):
    """Writes the picture under another name first, so that a reader never
    finds half of it."""
    width, height, rgb = picture
    write_ppm(path + ".part", width, height, rgb)
    os.replace(path + ".part", path)


def main():
    mode, pid, window, deadline, out = sys.argv[1:6]
    rest = sys.argv[6:]
    pid, window, deadline = int(pid), int(window, 0), float(deadline)
    golden = None
    moving = None
    region = None
    if mode == "stable":
        moving = parse_region(rest[0]) if rest else None
    elif mode in ("match", "differ"):
        try:
            golden = read_ppm(rest[0])
        except (OSError, ValueError) as error:
            die("%s: %s" % (rest[0], error))
        if mode == "match" and len(rest) > 1:
            region = parse_region(rest[1])
        if mode == "differ" and len(rest) > 1:
            moving = parse_region(rest[1])
    else:
        die("no mode named " + mode)
    golden_part = None
    if golden is not None and region is not None:
        golden_part = crop(golden, region)

    display = x11.XOpenDisplay(None)
    if not display:
        die("no display")
    before = None
    found_still = False
    while time.time() < deadline:
        if not alive(pid):
            return 2
        shot = capture(display, window)
        if shot is not None:
            # Without a moving region the server's pixels are compared as they came.
            seen = (shot.size, shot.raw) if moving is None else blacken(shot.rgb(), moving)
            if before is not None and before == seen:
                picture = shot.rgb()
                write_whole_ppm(out, picture)
                found_still = True
                if mode == "stable":
                    return 0
                if mode == "match":
                    if region is not None:
                        if picture[0] == golden[0] and picture[1] == golden[1] and crop(picture, region) == golden_part:
                            return 0
                    elif picture == golden:
                        return 0
                if mode == "differ" and picture != golden:
                    return 0
                # A still picture that is not the awaited one: looked at afresh.
                seen = None
            before = seen
        time.sleep(0.3)
    return 5 if found_still else 3


if __name__ == "__main__":
    try:
        code = main()
    except Exception as error:  # noqa: BLE001 - any fault of the watcher is its own, not the game's
        die("%s: %s" % (type(error).__name__, error))
    sys.exit(code)
