#!/usr/bin/env python3
"""Walks a game-context file from its layout and prints what it holds.

Written from the file layout alone, as a second reader of the fixture: every
size must match its payload, lengths must stay inside the file, and the file
must end with its end tag. Exits non-zero on anything else."""

import struct
import sys

KEY = 0x5A
STEP = 0x5B


def descramble(data, key):
    out = bytearray()
    k = key & 0xFF
    for b in data:
        k = (k - STEP) & 0xFF
        x = ((b & 0x0F) << 4) | (b >> 4)
        out.append(x ^ k)
    return bytes(out)


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("cut short at %d" % self.at)
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def body(self, key):
        length = self.u32()
        if not 1 <= length <= 0x0FFFFFFF:
            raise ValueError("body length %d" % length)
        return descramble(self.take(length), key)


def payload_text(tag, payload):
    if tag == b"Stri":
        units = struct.unpack("<%dH" % (len(payload) // 2), payload)
        if units[-1] != 0 or 0 in units[:-1]:
            raise ValueError("string without its end")
        return repr("".join(chr(u) for u in units[:-1]))
    if tag == b"Intg":
        assert len(payload) == 4
        return str(struct.unpack("<i", payload)[0])
    if tag == b"Date":
        assert len(payload) == 8
        return str(struct.unpack("<q", payload)[0])
    if tag == b"Imag":
        (magic, size, _r1, _r2, offset, header, width, height, planes, bits, compression, image_size, _xr, _yr,
         used, important) = struct.unpack("<2sIHHIIiiHHIIiiII", payload[:54])
        stride = (width * 3 + 3) & ~3
        assert magic == b"BM" and offset == 54 and header == 40 and planes == 1 and bits == 24
        assert compression == 0 and used == 0 and important == 0
        assert size == len(payload) == 54 + stride * height and image_size == stride * height
        return "%dx%d bmp" % (width, height)
    raise ValueError("unknown tag %r" % tag)


def main():
    path = sys.argv[1]
    key = int(sys.argv[2], 0) if len(sys.argv) > 2 else KEY
    data = open(path, "rb").read()
    if path.endswith(".hex"):
        data = bytes(int(t, 16) for t in data.split())
    r = Reader(data)
    units = []
    while True:
        u = struct.unpack("<H", r.take(2))[0]
        if u == 0:
            break
        units.append(chr(u))
    print("title", "".join(units))
    print("version", r.i32())
    count = r.u32()
    if count >= 100:
        raise ValueError("%d items" % count)
    for _ in range(count):
        key_bytes = bytearray()
        while True:
            b = r.take(1)[0]
            if b == 0:
                break
            key_bytes.append(b)
        size = r.u32()
        tag = r.take(4)
        print("item", key_bytes.decode("ascii"), tag.decode("ascii"), size, payload_text(tag, r.take(size)))
    body = r.body(key)
    print("body", len(body), body[:4].decode("ascii"))
    while True:
        tag = r.take(4)
        if tag == b"EOGC":
            break
        if tag != b"GCQI":
            raise ValueError("tag %r" % tag)
        position = r.i32()
        n = r.u32()
        lengths = [len(r.body(key)) for _ in range(n)]
        print("history", position, n, lengths)
    if r.at != len(data):
        raise ValueError("%d bytes after the end tag" % (len(data) - r.at))
    print("end")


if __name__ == "__main__":
    main()
