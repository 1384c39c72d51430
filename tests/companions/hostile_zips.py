#!/usr/bin/env python3
"""Writes the zip files a restore must refuse, one per case, into the folder
given as the argument: names that lead elsewhere or are not one save file,
a symbolic link, repeats, a damaged CRC, a cut-off archive and an empty one.
Each file is named after its case; a good save file comes first in each, so a
refusal cannot be the mere lack of one."""

import os
import stat
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")

GOOD = b"good save data\n" * 100


def write(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            if isinstance(name, zipfile.ZipInfo):
                z.writestr(name, data)
            else:
                z.writestr(name, data)


def symlink_entry():
    info = zipfile.ZipInfo("link.sdt")
    info.create_system = 3
    info.external_attr = (stat.S_IFLNK | 0o777) << 16
    return info


def main(out):
    cases = {
        "dotdot_slash": [("a.sdt", GOOD), ("../evil.sdt", b"x")],
        "absolute": [("a.sdt", GOOD), ("/evil.sdt", b"x")],
        "subfolder": [("a.sdt", GOOD), ("a/b.sdt", b"x")],
        "backslash": [("a.sdt", GOOD), ("a\\b.sdt", b"x")],
        "dotdot": [("a.sdt", GOOD), ("..", b"x")],
        "symlink": [("a.sdt", GOOD), (symlink_entry(), b"/etc/passwd")],
        "duplicate": [("a.sdt", GOOD), ("a.sdt", b"second")],
        "long_name": [("a.sdt", GOOD), ("n" * 296 + ".sdt", b"x")],
        "readme": [("a.sdt", GOOD), ("readme.txt", b"hello")],
    }
    for name, entries in cases.items():
        write(os.path.join(out, name + ".zip"), entries)

    # zipfile writes no empty name: the last entry's one-letter name is cut
    # out of its local header and its directory record, and the directory's
    # place and size in the end record follow.
    path = os.path.join(out, "empty_name.zip")
    write(path, [("a.sdt", GOOD), ("Z", b"x")])
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as z:
        local = z.getinfo("Z").header_offset
    central = data.rfind(b"PK\x01\x02")
    end = data.rfind(b"PK\x05\x06")
    data[end + 12:end + 16] = (int.from_bytes(data[end + 12:end + 16], "little") - 1).to_bytes(4, "little")
    data[end + 16:end + 20] = (int.from_bytes(data[end + 16:end + 20], "little") - 1).to_bytes(4, "little")
    data[central + 28:central + 30] = (0).to_bytes(2, "little")
    del data[central + 46]
    data[local + 26:local + 28] = (0).to_bytes(2, "little")
    del data[local + 30]
    open(path, "wb").write(bytes(data))

    # The CRC of the second entry no longer matches its data.
    path = os.path.join(out, "bad_crc.zip")
    write(path, [("a.sdt", GOOD), ("b.sdt", GOOD)])
    with zipfile.ZipFile(path) as z:
        info = z.getinfo("b.sdt")
    data = bytearray(open(path, "rb").read())
    crc = info.CRC ^ 0xFFFFFFFF
    for at in (info.header_offset + 14, data.rfind(b"PK\x01\x02") + 16):
        data[at:at + 4] = crc.to_bytes(4, "little")
    open(path, "wb").write(bytes(data))

    # The end of the archive, its directory with it, is gone.
    path = os.path.join(out, "truncated.zip")
    write(path, [("a.sdt", GOOD), ("b.sdt", GOOD)])
    data = open(path, "rb").read()
    open(path, "wb").write(data[: len(data) // 2])

    path = os.path.join(out, "nothing.zip")
    zipfile.ZipFile(path, "w").close()


if __name__ == "__main__":
    main(sys.argv[1])
