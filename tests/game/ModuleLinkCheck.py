#!/usr/bin/env python3
"""The game program and its modules fit together: the program needs none of
the libraries its modules exist to keep out of start-up, and every symbol a
module leaves undefined is defined by the program (which exports its own) or
by a library the program or the module needs.

Usage: ModuleLinkCheck.py <program> <module>...
"""
import re
import subprocess
import sys

# Libraries that only the modules may need.
KEPT_OUT = re.compile(r"^lib(avcodec|avformat|avutil|swscale|swresample|gtk-3|gdk-3)\.so")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def needed(path):
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run("readelf", "-d", "--wide", path))


def libraries(path):
    """The paths of every library the loader maps for path."""
    found = []
    for line in run("ldd", path).splitlines():
        # "name => path (address)", or "path (address)" for the loader itself.
        match = re.search(r"(?:=> |^\s*)(/\S+)", line)
        if match:
            found.append(match.group(1))
    return found


def symbols(paths, undefined):
    """The dynamic symbols paths define, or leave undefined (weak references
    may stay unresolved, so they are left out)."""
    flag = "--undefined-only" if undefined else "--defined-only"
    names = set()
    for line in run("nm", "-D", flag, "--format=posix", *paths).splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue  # a file's heading
        name, kind = parts[0].split("@")[0], parts[1]
        if undefined and kind != "U":
            continue
        names.add(name)
    return names


def main():
    program, modules = sys.argv[1], sys.argv[2:]
    failures = []
    for library in needed(program):
        if KEPT_OUT.match(library):
            failures.append(f"{program} needs {library}")
    program_symbols = symbols([program], False)
    program_libraries = libraries(program)
    for module in modules:
        missing = symbols([module], True) - program_symbols
        missing -= symbols(sorted(set(program_libraries + libraries(module))), False)
        for name in sorted(missing):
            failures.append(f"{module}: {name} is defined nowhere")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
