#!/usr/bin/env python3
"""Checks the scenario's random generator against numpy's MT19937 with the
reference (legacy) seeding: after a new game its saved record must be numpy's
state for seed 4357 (624 words, then the position), and its first 1,000
numbers must be numpy's raw outputs."""

import subprocess
import sys

import numpy as np


def main():
    dump = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout.split()
    if dump[0] != "record" or int(dump[1]) != 2500:
        sys.exit(f"record header wrong: {dump[:2]}")
    words = [int(w, 16) for w in dump[2:2 + 625]]
    drawn = [int(v) for v in dump[2 + 625:]]

    _, key, pos, _, _ = np.random.RandomState(4357).get_state()
    failures = []
    if words[:624] != [int(k) for k in key]:
        first = next(i for i in range(624) if words[i] != int(key[i]))
        failures.append(f"state word {first}: {words[first]:#x}, numpy {int(key[first]):#x}")
    if words[624] != pos:
        failures.append(f"index {words[624]}, numpy {pos}")

    generator = np.random.MT19937()
    generator.state = {"bit_generator": "MT19937", "state": {"key": key, "pos": pos}}
    expected = [int(v) for v in generator.random_raw(1000)]
    if len(drawn) != 1000:
        failures.append(f"{len(drawn)} numbers drawn, 1000 expected")
    else:
        for i, (got, want) in enumerate(zip(drawn, expected)):
            if got != want:
                failures.append(f"draw {i}: {got}, numpy {want}")
                break

    if failures:
        sys.exit("\n".join(failures))
    print("2,500-byte record and 1,000 numbers equal numpy's MT19937 seeded with 4357")


if __name__ == "__main__":
    main()
