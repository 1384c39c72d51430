#!/usr/bin/env python3
"""The scenario machine's number instructions against NumPy.

For every integer and floating-point instruction (arithmetic, bit operations,
shifts, comparisons, one-operand instructions and conversions), draws 100,000
seeded random operand pairs (random bit patterns mixed with small numbers and
the edge values of each type: zeros of both signs, -1, the extremes,
infinities, NaNs, subnormals, the int32 and int64 limits as floats), computes
the expected result with NumPy from the machine's written rules, runs the same
operands through the dump program given on the command line (see
NumericDump.cpp) and compares result, tag and fault. Integer and float results
must match bit for bit; a NaN result only has to be a NaN, except where the
rule names its sign. Exit status 0 when everything matches.
"""

import subprocess
import sys
import tempfile

import numpy as np

PAIRS = 100_000
SEED = 20261212

I32, I64, F32, F64 = 0, 1, 2, 3
NONE = 255
ERROR = "error"

rng = np.random.default_rng(SEED)


# --- operands -------------------------------------------------------------

def mix(parts, n):
    """n values drawn from the parts, each part a (weight, generator)."""
    weights = np.array([w for w, _ in parts], dtype=np.float64)
    choice = rng.choice(len(parts), size=n, p=weights / weights.sum())
    out = None
    for index, (_, generate) in enumerate(parts):
        values = generate(n)
        out = values.copy() if out is None else np.where(choice == index, values, out)
    return out


def specials(dtype, values):
    table = np.array(values, dtype=dtype)
    return lambda n: table[rng.integers(0, len(table), n)]


def random_bits(dtype, n):
    """n values of dtype with every bit pattern equally likely."""
    bits = rng.integers(0, np.iinfo(np.uint64).max, n, dtype=np.uint64, endpoint=True)
    if np.dtype(dtype).itemsize == 4:
        bits = bits.astype(np.uint32)
    return bits.view(dtype)


def near_float_ties(n):
    """int64 values within a double's rounding step of a point halfway between
    two floats: where rounding through the double differs from rounding once."""
    exponent = rng.integers(54, 63, n).astype(np.uint64)
    mantissa = rng.integers(1 << 23, 1 << 24, n).astype(np.uint64)
    half = np.uint64(1) << (exponent - np.uint64(24))
    step = (np.uint64(1) << (exponent - np.uint64(53))).astype(np.int64)
    offset = rng.integers(-4, 5, n).astype(np.int64) * step // 4
    value = ((mantissa << (exponent - np.uint64(23))) + half).view(np.int64) + offset
    return np.where(rng.integers(0, 2, n) == 1, value, -value)


def int_operands(dtype, n):
    info = np.iinfo(dtype)
    parts = [
        (6, lambda k: random_bits(dtype, k)),
        (2, lambda k: rng.integers(-100, 101, k).astype(dtype)),
        (2, specials(dtype, [0, 1, -1, 2, -2, 7, -7, info.min, info.max, info.min + 1, info.max - 1])),
    ]
    if dtype == np.int64:
        parts.append((2, near_float_ties))
    return mix(parts, n).astype(dtype)


def shift_counts(n):
    return mix([
        (4, lambda k: random_bits(np.int32, k)),
        (4, lambda k: rng.integers(0, 300, k).astype(np.int32)),
        (2, specials(np.int32, [0, 1, 31, 32, 33, 63, 64, 65, 127, 128, 255, 256, 257, -1, -64, -193])),
    ], n).astype(np.int32)


def float_operands(dtype, n):
    info = np.finfo(dtype)
    edges = [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, np.inf, -np.inf, np.nan, -np.nan,
             float(info.max), -float(info.max), float(info.tiny), float(info.smallest_subnormal),
             -float(info.smallest_subnormal), 2.0 ** 31, -2.0 ** 31, 2.0 ** 31 - 1, 2.0 ** 31 - 0.5,
             -2.0 ** 31 - 1, -2.0 ** 31 - 0.5, 2.0 ** 63, -2.0 ** 63, 2.0 ** 63 - 1024, 2.0 ** 64, 1e10, -1e10]
    return mix([
        (3, lambda k: random_bits(dtype, k)),
        (2, lambda k: rng.uniform(-1000.0, 1000.0, k).astype(dtype)),
        (1, lambda k: rng.uniform(-3e9, 3e9, k).astype(dtype)),
        (1, lambda k: rng.uniform(-2e19, 2e19, k).astype(dtype)),
        (1, lambda k: np.trunc(rng.uniform(-50.0, 50.0, k)).astype(dtype)),
        (2, specials(dtype, edges)),
    ], n).astype(dtype)


# --- reference rules -------------------------------------------------------

def unsigned(a):
    return a.view(np.uint32 if a.dtype == np.int32 else np.uint64)


def magnitude(a):
    """|a| as the unsigned type; the minimum's magnitude is representable there."""
    u = unsigned(a)
    return np.where(a < 0, ~u + u.dtype.type(1), u)


def negate_unsigned(u):
    return ~u + u.dtype.type(1)


def truncated_division(a, b):
    """Quotient and remainder truncated toward zero, computed on magnitudes; the
    minimum by -1 wraps to the minimum with remainder 0."""
    ma, mb = magnitude(a), magnitude(b)
    safe_b = np.where(mb == 0, mb.dtype.type(1), mb)
    q, r = ma // safe_b, ma % safe_b
    negative_q = (a < 0) != (b < 0)
    q = np.where(negative_q, negate_unsigned(q), q).view(a.dtype)
    r = np.where(a < 0, negate_unsigned(r), r).view(a.dtype)
    return q, r


def signed_division(a, b, remainder, safe):
    q, r = truncated_division(a, b)
    value = r if remainder else q
    zero = b == 0
    error = np.zeros(a.shape, dtype=bool)
    if safe:
        value = np.where(zero, a.dtype.type(0), value)
    else:
        error |= zero
    if a.dtype == np.int32:
        error |= (a == np.iinfo(np.int32).min) & (b == -1)
    return value, error


def unsigned_division(a, b, remainder, safe):
    ua, ub = unsigned(a), unsigned(b)
    zero = ub == 0
    safe_b = np.where(zero, ub.dtype.type(1), ub)
    value = (ua % safe_b if remainder else ua // safe_b).view(a.dtype)
    if safe:
        return np.where(zero, a.dtype.type(0), value), np.zeros(a.shape, dtype=bool)
    return value, zero


def shift32(a, b, kind):
    n = (b & 31).astype(np.uint32)
    if kind == "shl":
        return (unsigned(a) << n).view(np.int32)
    if kind == "sar":
        return a >> n.astype(np.int32)
    return (unsigned(a) >> n).view(np.int32)


def shift64(a, b, kind):
    n = (unsigned(b) & np.uint32(0xFF)).astype(np.uint64)
    inside = n < 64
    m = np.minimum(n, np.uint64(63))
    if kind == "shl":
        return np.where(inside, (unsigned(a) << m).view(np.int64), np.int64(0))
    if kind == "sar":
        return np.where(inside, a >> m.astype(np.int64), np.where(a < 0, np.int64(-1), np.int64(0)))
    return np.where(inside, (unsigned(a) >> m).view(np.int64), np.int64(0))


def to_int(x, dtype):
    """Truncation toward zero; NaN and results out of range give the minimum."""
    t = np.trunc(x.astype(np.float64))
    info = np.iinfo(dtype)
    if dtype == np.int32:
        inside = (t >= -2.0 ** 31) & (t <= 2.0 ** 31 - 1)
    else:
        inside = (t >= -2.0 ** 63) & (t < 2.0 ** 63)
    return np.where(inside, np.where(inside, t, 0.0).astype(dtype), dtype(info.min))


def flip_sign(x):
    bits = x.view(np.uint32 if x.dtype == np.float32 else np.uint64)
    top = bits.dtype.type(1) << bits.dtype.type(bits.dtype.itemsize * 8 - 1)
    return (bits ^ top).view(x.dtype)


def as_int32(flags):
    return flags.astype(np.int32)


NP_TYPE = {I32: np.int32, I64: np.int64, F32: np.float32, F64: np.float64}


def no_error(rule):
    return lambda *args: (rule(*args), None)


# (mnemonic, opcode, tag of A, tag of B or NONE, rule giving (values, errors or None)).
OPERATIONS = []


def binary(name, opcode, tag, rule, operand_b=None):
    OPERATIONS.append((name, opcode, tag, tag if operand_b is None else operand_b, rule))


for width, tag, base in ((32, I32, 0), (64, I64, 1)):
    binary(f"ADD_I{width}", 0x80 + base, tag, no_error(lambda a, b: a + b))
    binary(f"SUB_I{width}", 0x84 + base, tag, no_error(lambda a, b: a - b))
    binary(f"MUL_I{width}", 0x88 + base, tag, no_error(lambda a, b: a * b))
    binary(f"DIV_I{width}", 0x8C + base, tag, lambda a, b: signed_division(a, b, False, False))
    binary(f"DIV_U{width}", 0x90 + base, tag, lambda a, b: unsigned_division(a, b, False, False))
    binary(f"MOD_I{width}", 0x92 + base, tag, lambda a, b: signed_division(a, b, True, False))
    binary(f"MOD_U{width}", 0x94 + base, tag, lambda a, b: unsigned_division(a, b, True, False))
    binary(f"SAFE_DIV_I{width}", 0x96 + base, tag, lambda a, b: signed_division(a, b, False, True))
    binary(f"SAFE_DIV_U{width}", 0x98 + base, tag, lambda a, b: unsigned_division(a, b, False, True))
    binary(f"SAFE_MOD_I{width}", 0x9A + base, tag, lambda a, b: signed_division(a, b, True, True))
    binary(f"SAFE_MOD_U{width}", 0x9C + base, tag, lambda a, b: unsigned_division(a, b, True, True))
    binary(f"AND_I{width}", 0x9E + base, tag, no_error(lambda a, b: a & b))
    binary(f"OR_I{width}", 0xA0 + base, tag, no_error(lambda a, b: a | b))
    binary(f"XOR_I{width}", 0xA2 + base, tag, no_error(lambda a, b: a ^ b))
    shift = shift32 if width == 32 else shift64
    binary(f"SHL_I{width}", 0xA4 + base, tag, no_error(lambda a, b, s=shift: s(a, b, "shl")), I32)
    binary(f"SHR_I{width}", 0xA6 + base, tag, no_error(lambda a, b, s=shift: s(a, b, "sar")), I32)
    binary(f"SHR_U{width}", 0xA8 + base, tag, no_error(lambda a, b, s=shift: s(a, b, "shr")), I32)

for suffix, tag, base in (("F32", F32, 2), ("F64", F64, 3)):
    binary(f"ADD_{suffix}", 0x80 + base, tag, no_error(lambda a, b: a + b))
    binary(f"SUB_{suffix}", 0x84 + base, tag, no_error(lambda a, b: a - b))
    binary(f"MUL_{suffix}", 0x88 + base, tag, no_error(lambda a, b: a * b))
    binary(f"DIV_{suffix}", 0x8C + base, tag, no_error(lambda a, b: a / b))

for suffix, tag, offset in (("I32", I32, 0), ("I64", I64, 1), ("F32", F32, 2), ("F64", F64, 3)):
    binary(f"EQ_{suffix}", 0xAA + offset, tag, no_error(lambda a, b: as_int32(a == b)))
    binary(f"NE_{suffix}", 0xB0 + offset, tag, no_error(lambda a, b: as_int32(a != b)))
    binary(f"LT_{suffix}", 0xB6 + offset, tag, no_error(lambda a, b: as_int32(a < b)))
    binary(f"GT_{suffix}", 0xBA + offset, tag, no_error(lambda a, b: as_int32(a > b)))
    binary(f"LE_{suffix}", 0xBE + offset, tag, no_error(lambda a, b: as_int32(a <= b)))
    binary(f"GE_{suffix}", 0xC2 + offset, tag, no_error(lambda a, b: as_int32(a >= b)))
    unary_neg = (lambda a: -a) if tag in (I32, I64) else flip_sign
    OPERATIONS.append((f"NEG_{suffix}", 0xC8 + offset, tag, NONE, no_error(lambda a, b, f=unary_neg: f(a))))
    OPERATIONS.append((f"IS_ZERO_{suffix}", 0xCE + offset, tag, NONE, no_error(lambda a, b: as_int32(a == 0))))
    OPERATIONS.append((f"IS_NONZERO_{suffix}", 0xD4 + offset, tag, NONE,
                       no_error(lambda a, b: as_int32(~(a == 0)))))

OPERATIONS += [
    ("NOT_I32", 0xCC, I32, NONE, no_error(lambda a, b: ~a)),
    ("NOT_I64", 0xCD, I64, NONE, no_error(lambda a, b: ~a)),
    ("I64_TO_I32", 0xDA, I64, NONE, no_error(lambda a, b: a.astype(np.int32))),
    ("F32_TO_I32", 0xDB, F32, NONE, no_error(lambda a, b: to_int(a, np.int32))),
    ("F64_TO_I32", 0xDC, F64, NONE, no_error(lambda a, b: to_int(a, np.int32))),
    ("I32_TO_I64", 0xDD, I32, NONE, no_error(lambda a, b: a.astype(np.int64))),
    ("F32_TO_I64", 0xDE, F32, NONE, no_error(lambda a, b: to_int(a, np.int64))),
    ("F64_TO_I64", 0xDF, F64, NONE, no_error(lambda a, b: to_int(a, np.int64))),
    ("I32_TO_F32", 0xE0, I32, NONE, no_error(lambda a, b: a.astype(np.float32))),
    # Rounded to the nearest double first, then to the nearest float.
    ("I64_TO_F32", 0xE1, I64, NONE, no_error(lambda a, b: a.astype(np.float64).astype(np.float32))),
    ("F64_TO_F32", 0xE2, F64, NONE, no_error(lambda a, b: a.astype(np.float32))),
    ("I32_TO_F64", 0xE3, I32, NONE, no_error(lambda a, b: a.astype(np.float64))),
    ("I64_TO_F64", 0xE4, I64, NONE, no_error(lambda a, b: a.astype(np.float64))),
    ("F32_TO_F64", 0xE5, F32, NONE, no_error(lambda a, b: a.astype(np.float64))),
]


# --- running ---------------------------------------------------------------

def operands(tag, n, for_shift=False):
    if for_shift:
        return shift_counts(n)
    dtype = NP_TYPE[tag]
    return int_operands(dtype, n) if tag in (I32, I64) else float_operands(dtype, n)


def as_bits64(values):
    """The value's bits in the low part of a uint64."""
    if values.dtype.itemsize == 4:
        return values.view(np.uint32).astype(np.uint64)
    return values.view(np.uint64)


def tag_of(values):
    return {np.dtype(np.int32): I32, np.dtype(np.int64): I64,
            np.dtype(np.float32): F32, np.dtype(np.float64): F64}[values.dtype]


def main():
    if len(sys.argv) != 2:
        print("usage: vm_numeric_reference.py <vm_numeric_dump>", file=sys.stderr)
        return 2
    # The operands go to the dump program through a file and its results come
    # back through another: through pipes, the hundreds of megabytes took
    # tens of thousands of reads and writes and were joined in memory twice.
    given = tempfile.TemporaryFile()
    taken = tempfile.TemporaryFile()
    cases = []
    with np.errstate(all="ignore"):
        for name, opcode, tag_a, tag_b, rule in OPERATIONS:
            a = operands(tag_a, PAIRS)
            shift = name.startswith("SH")
            b = operands(tag_b, PAIRS, shift) if tag_b != NONE else np.zeros(PAIRS, dtype=np.int32)
            values, errors = rule(a, b)
            header = np.array([opcode, tag_a, tag_b, 0], dtype=np.uint8).tobytes() + \
                np.array([PAIRS], dtype=np.uint32).tobytes()
            records = np.empty((PAIRS, 2), dtype=np.uint64)
            records[:, 0] = as_bits64(a)
            records[:, 1] = as_bits64(b)
            given.write(header)
            given.write(records)
            cases.append((name, a, b, values, errors))

    given.flush()
    given.seek(0)
    done = subprocess.run([sys.argv[1]], stdin=given, stdout=taken, stderr=subprocess.PIPE)
    given.close()
    if done.returncode != 0:
        print(f"dump program failed with status {done.returncode}: {done.stderr.decode(errors='replace')}")
        return 1
    taken.seek(0)
    results = np.fromfile(taken, dtype=np.dtype([("status", "<i4"), ("tag", "<i4"), ("bits", "<u8")]))
    taken.close()
    if len(results) != PAIRS * len(cases):
        print(f"expected {PAIRS * len(cases)} results, got {len(results)}")
        return 1

    failures = 0
    for index, (name, a, b, values, errors) in enumerate(cases):
        got = results[index * PAIRS:(index + 1) * PAIRS]
        expected_error = errors if errors is not None else np.zeros(PAIRS, dtype=bool)
        expected_bits = as_bits64(values)
        same = (got["status"] == expected_error.astype(np.int32))
        ok = ~expected_error
        same &= np.where(ok, got["tag"] == tag_of(values), True)
        exact = got["bits"] == expected_bits
        if values.dtype.kind == "f" and not name.startswith("NEG"):
            got_values = got["bits"].astype(np.uint32).view(np.float32) if values.dtype == np.float32 \
                else got["bits"].view(np.float64)
            exact |= np.isnan(values) & np.isnan(got_values)
        same &= np.where(ok, exact, True)
        bad = np.flatnonzero(~same)
        errors_seen = int(expected_error.sum())
        print(f"{name:14s} {PAIRS} pairs, {errors_seen} faults expected, {len(bad)} mismatches")
        for i in bad[:5]:
            want = ERROR if expected_error[i] else f"{values[i]!r} (bits {int(expected_bits[i]):#x})"
            have = ERROR if got["status"][i] else f"tag {got['tag'][i]} bits {int(got['bits'][i]):#x}"
            print(f"    A={a[i]!r} B={b[i]!r}: expected {want}, got {have}")
        failures += len(bad)
    print("all results match" if failures == 0 else f"{failures} mismatches")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
