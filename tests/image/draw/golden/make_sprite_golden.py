#!/usr/bin/env python3
"""Writes sprite_over_background.png: the 32-bit sprite of SpriteGoldenTest.cpp
drawn twice over its 24-bit background, computed here on its own from the
blend rule (alpha 0 keeps the background, 255 stores the sprite, anything
between moves each channel by (s - d) * a >> 8)."""

import os
import struct
import zlib

W, H = 40, 30
SW, SH = 24, 20


def background(x, y):
    return ((x * 7 + y * 3) & 255, (x * x + y * 11) & 255, (255 - x * 5 - y * 2) & 255)  # B, G, R


def sprite(x, y):
    return ((x * 11 + 40) & 255, (y * 13) & 255, (x * y * 3) & 255, ((x + y * SW) * 37) & 255)  # B, G, R, A


def main():
    img = [[list(background(x, y)) for x in range(W)] for y in range(H)]
    for ox, oy in ((10, 6), (30, 20)):
        for y in range(SH):
            for x in range(SW):
                tx, ty = ox + x, oy + y
                if tx >= W or ty >= H:
                    continue
                b, g, r, a = sprite(x, y)
                d = img[ty][tx]
                if a == 0:
                    continue
                if a == 255:
                    img[ty][tx] = [b, g, r]
                    continue
                img[ty][tx] = [dc + (((sc - dc) * a) >> 8) for dc, sc in zip(d, (b, g, r))]
    raw = b"".join(b"\0" + bytes(v for px in row for v in (px[2], px[1], px[0])) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprite_over_background.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
