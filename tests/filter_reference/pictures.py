"""The test pictures of the filter cross-checks and their comparison."""

import random


def test_picture(width, height, seed):
    """Gradients, hard edges and noise, so that means are neither flat nor trivial."""
    rng = random.Random(seed)
    out = bytearray(width * height * 3)
    i = 0
    for y in range(height):
        for x in range(width):
            stripe = 255 if (x // 37 + y // 23) % 2 else 0
            out[i] = (x * 255 // max(width - 1, 1) + rng.randrange(-20, 21)) % 256
            out[i + 1] = (stripe + rng.randrange(0, 40)) % 256
            out[i + 2] = rng.randrange(256)
            i += 3
    return out


def compare(width, height, ours, theirs, inside, tolerance):
    """The largest difference over the pixels inside(x, y) selects, and where."""
    worst, where = 0, None
    for y in range(height):
        for x in range(width):
            if not inside(x, y):
                continue
            i = (y * width + x) * 3
            for c in range(3):
                d = abs(ours[i + c] - theirs[i + c])
                if d > worst:
                    worst, where = d, (x, y, c, ours[i + c], theirs[i + c])
    return worst <= tolerance, worst, where
