"""Binary PPM files (P6, maxval 255): how the cross-check scripts hand
pictures to the independent programs they compare with, and read theirs back.

The scripts find this module by adding tests/support to their search path.
"""


def write_ppm(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(rgb))


def read_ppm(path):
    """(width, height, the rows of red, green, blue bytes); ValueError when
    the file is no binary PPM with 8-bit channels or is cut short."""
    data = open(path, "rb").read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255" or not fields[1].isdigit() or not fields[2].isdigit():
        raise ValueError("not a binary PPM with 8-bit channels")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[pos + 1:pos + 1 + width * height * 3]
    if len(rgb) != width * height * 3:
        raise ValueError("cut short")
    return width, height, rgb
