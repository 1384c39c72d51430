#!/usr/bin/env python3
"""The message history's ring against a model of it written from its rules.

Draws 100,000 seeded random operations (beginning records of every kind,
appending bytes, text and 32-bit values of random sizes, removing the newest
record, reserving space, now and then switching the history off and on or
clearing it), runs them through the dump program given on the command line
(see HistoryDump.cpp) and through the model below, and compares the result,
head, last and tail after every operation, and the ring's bytes: their Adler-32
after every operation, the bytes themselves every 1,000 operations. Exit
status 0 when everything matches.
"""

import random
import struct
import subprocess
import sys
import zlib

OPERATIONS = 100_000
SEED = 20261213
CAPACITY = 32768
HEADER = 10
KINDS = [1, 2, 3, 4, 8, 9, 10, 0x4005, 0x8005, 0x4006, 0x8006, 0x4007, 0x8007]


class Ring:
    def __init__(self):
        self.data = bytearray(CAPACITY)
        self.head = self.last = self.tail = 0
        self.enabled = True

    # --- bytes, wrapping at the end
    def write(self, offset, payload):
        if len(payload) > CAPACITY:
            return
        for i, b in enumerate(payload):
            self.data[(offset + i) % CAPACITY] = b

    def read(self, offset, n):
        return bytes(self.data[(offset + i) % CAPACITY] for i in range(n))

    def u16(self, offset):
        return struct.unpack("<H", self.read(offset, 2))[0]

    def u32(self, offset):
        return struct.unpack("<I", self.read(offset, 4))[0]

    def put32(self, offset, value):
        self.write(offset, struct.pack("<I", value))

    def empty(self):
        return self.head == self.tail

    def free(self):
        return (self.head - self.tail - 1) % CAPACITY

    def clear(self):
        self.head = self.last = self.tail = 0

    # --- records
    def reserve(self, n):
        if n > CAPACITY - 1:
            return False
        groups = []
        while not self.empty():
            if self.free() >= n and not groups:
                break
            kind = self.u16(self.head + 4)
            if kind & 0x4000:
                groups.append(kind)
            elif kind & 0x8000 and groups and (groups[-1] ^ kind) & 0x3FFF == 0:
                groups.pop()
            if self.head == self.last:
                self.clear()
            else:
                self.head = self.u32(self.head + 6)
                self.put32(self.head, self.head)
        return True

    def begin(self, kind):
        if not self.enabled or not self.reserve(HEADER):
            return False
        start = self.tail
        self.put32(start, self.last)
        self.write(start + 4, struct.pack("<H", kind))
        self.put32(start + 6, (start + HEADER) % CAPACITY)
        self.last = start
        self.tail = (start + HEADER) % CAPACITY
        return True

    def append(self, payload):
        if not self.enabled or self.empty() or not self.reserve(len(payload)) or self.empty():
            return False
        # The common case, without a wrap, in one slice.
        end = self.tail + len(payload)
        if end <= CAPACITY:
            self.data[self.tail:end] = payload
        else:
            self.write(self.tail, payload)
        self.tail = end % CAPACITY
        self.put32(self.last + 6, self.tail)
        return True

    def text(self, units):
        if self.empty() or self.last == self.tail or self.u16(self.last + 4) != 3:
            if not self.begin(3):
                return False
        return self.append(units)

    def remove_last(self):
        if self.empty():
            return
        if self.last == self.head:
            self.clear()
            return
        self.tail = self.last
        self.last = self.u32(self.last)
        self.put32(self.last + 6, self.tail)


def size(rng, small, large):
    roll = rng.random()
    if roll < 0.01:
        return rng.randint(CAPACITY - 40, CAPACITY + 40)
    if roll < 0.08:
        return rng.randint(0, large)
    return rng.randint(0, small)


def operations(rng):
    """(input bytes of the dump, the model's step) pairs."""
    for index in range(OPERATIONS):
        if index % 1000 == 999:
            yield bytes([8]), None
            continue
        roll = rng.random()
        if roll < 0.30:
            kind = rng.choice(KINDS)
            yield bytes([0]) + struct.pack("<H", kind), ("begin", kind)
        elif roll < 0.52:
            payload = rng.randbytes(size(rng, 200, 6000))
            yield bytes([1]) + struct.pack("<I", len(payload)) + payload, ("append", payload)
        elif roll < 0.70:
            units = rng.randbytes(size(rng, 40, 3000) // 2 * 2)  # UTF-16LE
            yield bytes([2]) + struct.pack("<I", len(units) // 2) + units, ("text", units)
        elif roll < 0.79:
            yield bytes([3]), ("remove", None)
        elif roll < 0.91:
            n = size(rng, 600, 20000) if rng.random() < 0.9 else rng.getrandbits(32)
            yield bytes([4]) + struct.pack("<I", n), ("reserve", n)
        elif roll < 0.96:
            value = rng.getrandbits(32)
            yield bytes([5]) + struct.pack("<I", value), ("u32", value)
        elif roll < 0.995:
            on = rng.random() < 0.75
            yield bytes([6, int(on)]), ("enable", on)
        else:
            yield bytes([7]), ("clear", None)


def step(ring, action):
    if action is None:
        return True
    what, arg = action
    if what == "begin":
        return ring.begin(arg)
    if what == "append":
        return ring.append(arg)
    if what == "text":
        return ring.text(arg)
    if what == "remove":
        ring.remove_last()
        return True
    if what == "reserve":
        return ring.reserve(arg)
    if what == "u32":
        return ring.append(struct.pack("<I", arg))
    if what == "enable":
        ring.enabled = arg
        return True
    ring.clear()
    return True


def main():
    rng = random.Random(SEED)
    ops = list(operations(rng))
    result = subprocess.run([sys.argv[1]], input=b"".join(op for op, _ in ops), capture_output=True, check=True)
    out = result.stdout
    at = 0
    ring = Ring()
    for index, (_, action) in enumerate(ops):
        expected_result = step(ring, action)
        got_result, head, last, tail, checksum = struct.unpack_from("<BIIII", out, at)
        at += 17
        expected = (int(expected_result), ring.head, ring.last, ring.tail)
        if (got_result, head, last, tail) != expected:
            print(f"operation {index} {action and action[0]}: got result, head, last, tail "
                  f"{(got_result, head, last, tail)}, the model has {expected}")
            return 1
        if checksum != zlib.adler32(ring.data):
            print(f"operation {index} {action and action[0]}: the ring's bytes differ from the model's")
            return 1
        if action is None:
            dumped = out[at:at + CAPACITY]
            at += CAPACITY
            if dumped != bytes(ring.data):
                first = next(i for i in range(CAPACITY) if dumped[i] != ring.data[i])
                print(f"operation {index}: ring byte {first} is {dumped[first]}, the model has {ring.data[first]}")
                return 1
    if at != len(out):
        print("the dump wrote more than the operations asked for")
        return 1
    print(f"{OPERATIONS} operations match the model")
    return 0


if __name__ == "__main__":
    sys.exit(main())
