#!/usr/bin/env python3
"""Checks the include rules of the tree, which the build alone does not hold.

Usage: check-includes.py <source root>     report every broken rule; exit 1 if any
       check-includes.py --self-test       plant each kind of fault in a small tree

Every `#include "..."` of a library or program source (tests, benchmarks and
fuzz harnesses may include anything) must keep three rules, and its
`#include <...>` the second:

1. Library order. A library includes its own headers and those of libraries on
   lower floors, never a library above it or beside it on its own floor:
     platform < scenario < image < render3d, media < screen < toolkit < engine
     < layers, commands < events, textpres < save, menus < game < programs.
   The companions (programs/tov5_settings, programs/tov5_userdataman,
   programs/companion, programs/companion_gtk) include only platform/,
   scenario/, the two shared companion folders and their own.
2. Seams. A backend header (under a folder named sdl/, posix/ or gtk/, and in
   the companions programs/companion_gtk/ and files named *Gtk.* or *Sdl.*)
   is included only by backends and by a program's start-up (programs/*/main.cpp).
   So are the system headers of the libraries behind the backends: SDL, GTK
   with GDK and GLib (GObject, GIO), X11 and FFmpeg. FFmpeg's may also be
   included by the FFmpeg module's sources, media/ffmpeg/ and the files of
   media/ named Ffmpeg* (media/CMakeLists.txt builds them into the module).
3. Dependencies. The DEPS of a library's velmarin_library() name exactly the
   libraries its sources include.

And one rule for every source, tests, benchmarks and fuzz harnesses too:

4. Sanitizer tests. A source that tests VELMARIN_ADDRESS_SANITIZER or
   VELMARIN_THREAD_SANITIZER includes platform/core/Sanitizers.h, which
   defines them: without it the test is silently false, and the code takes its
   unsanitized path under the sanitizer.
"""

import os
import re
import sys
import tempfile

FLOORS = [
    ["platform"], ["scenario"], ["image"], ["render3d", "media"], ["screen"], ["toolkit"], ["engine"],
    ["layers", "commands"], ["events", "textpres"], ["save", "menus"], ["game"], ["programs"],
]
FLOOR = {library: floor for floor, names in enumerate(FLOORS) for library in names}
COMPANIONS = ["programs/tov5_settings", "programs/tov5_userdataman", "programs/companion", "programs/companion_gtk"]
COMPANION_MAY_INCLUDE = ["platform", "scenario", "programs/companion", "programs/companion_gtk"]
BACKEND_FOLDERS = {"sdl", "posix", "gtk"}
# The sample's maker is a build step of the game program that writes the sample
# with the test suite's writers.
TEST_WRITER_USERS = ["programs/velmarin_sys/sample/"]
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# The system headers of the libraries behind the backends, by the first
# element of the name, or by the whole name of a header in no folder.
BACKEND_SYSTEM_FOLDERS = {
    "SDL2": "SDL", "gtk": "GTK", "gdk": "GTK", "gdk-pixbuf": "GTK", "glib": "GTK", "gobject": "GTK",
    "gio": "GTK", "X11": "X11", "libavcodec": "FFmpeg", "libavformat": "FFmpeg", "libavutil": "FFmpeg",
    "libavfilter": "FFmpeg", "libavdevice": "FFmpeg", "libswscale": "FFmpeg", "libswresample": "FFmpeg",
    "libpostproc": "FFmpeg",
}
BACKEND_SYSTEM_HEADERS = {"glib.h": "GTK", "glib-object.h": "GTK", "glib-unix.h": "GTK"}
FFMPEG_MODULE_FOLDER = "media/ffmpeg"
DEPS_KEYWORDS = {"DEPS", "LIBS", "EXCLUDE", "ALONE"}
SANITIZER_HEADER = "platform/core/Sanitizers.h"
SANITIZER_MACRO = re.compile(r"\bVELMARIN_(ADDRESS|THREAD)_SANITIZER\b")
# Where rule 4 looks besides the libraries.
ALSO_CHECKED = ["tests", "bench", "fuzz"]


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def unit_of(path):
    """The library or program a source path belongs to: "image", "programs/companion"..."""
    parts = path.split("/")
    if parts[0] == "programs" and len(parts) > 2:
        return "programs/" + parts[1]
    return parts[0]


def floor_of(unit):
    return FLOOR.get(unit.split("/")[0])


def is_companion(unit):
    return unit in COMPANIONS


def is_backend(path):
    folders = path.split("/")[:-1]
    if BACKEND_FOLDERS & set(folders):
        return True
    if is_companion(unit_of(path)):
        stem = os.path.splitext(os.path.basename(path))[0]
        return under(path, "programs/companion_gtk") or stem.endswith(("Gtk", "Sdl"))
    return False


def backend_library(name):
    """The backend library whose system header name is ("SDL", "GTK", ...), or None."""
    if name in BACKEND_SYSTEM_HEADERS:
        return BACKEND_SYSTEM_HEADERS[name]
    if "/" in name:
        return BACKEND_SYSTEM_FOLDERS.get(name.split("/")[0])
    return "SDL" if name == "SDL.h" or name.startswith("SDL_") else None


def is_ffmpeg_module(path):
    return under(path, FFMPEG_MODULE_FOLDER) or (under(path, "media") and os.path.basename(path).startswith("Ffmpeg"))


def may_include_system(path, library):
    if is_backend(path) or is_startup(path):
        return True
    return library == "FFmpeg" and is_ffmpeg_module(path)


def is_startup(path):
    parts = path.split("/")
    return len(parts) == 3 and parts[0] == "programs" and parts[2] == "main.cpp"


def sources(root, tops=None):
    for top in sorted(FLOOR) if tops is None else tops:
        for folder, names, files in os.walk(os.path.join(root, top)):
            names.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def system_includes(root, path):
    """(line number, name) of each include in angle brackets."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = SYSTEM_INCLUDE.match(line)
            if match:
                yield number, match.group(1).strip()


def includes(root, path):
    """(line number, root-relative included path) of each quoted include."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if name.split("/")[0] not in FLOOR and name.split("/")[0] != "tests" and \
                    os.path.exists(os.path.join(root, beside)):
                name = beside
            yield number, name


def order_fault(unit, target, path):
    if under(target, "tests"):
        if any(path.startswith(user) for user in TEST_WRITER_USERS):
            return None
        return "includes the tests"
    target_unit = unit_of(target)
    if target_unit == unit:
        return None
    if is_companion(unit):
        if any(under(target, allowed) for allowed in COMPANION_MAY_INCLUDE):
            return None
        return "a companion includes only platform/, scenario/ and the companions' own folders"
    mine, theirs = floor_of(unit), floor_of(target_unit)
    if theirs is None:
        return "includes a header of no library"
    if unit.startswith("programs/") and target_unit.startswith("programs/"):
        return "one program includes another"
    if theirs > mine:
        return "includes a library above it"
    if theirs == mine:
        return "includes a library on its own floor"
    return None


def declared_deps(root, unit):
    """The DEPS of the unit's velmarin_library(), or None when it has none."""
    lists = os.path.join(root, unit, "CMakeLists.txt")
    if not os.path.exists(lists):
        return None
    with open(lists, encoding="utf-8") as text:
        lines = [line.split("#", 1)[0] for line in text]
    match = re.search(r"velmarin_library\(([^)]*)\)", "".join(lines))
    if not match:
        return None
    words = match.group(1).split()
    deps, taking = set(), False
    for word in words[1:]:
        if word in DEPS_KEYWORDS:
            taking = word == "DEPS"
        elif taking:
            deps.add(word)
    return deps


def target_of(unit):
    return unit.split("/", 1)[1] if unit.startswith("programs/") else unit


def check(root):
    faults = []
    used = {}
    for path in sources(root):
        unit = unit_of(path)
        for number, target in includes(root, path):
            where = f"{path}:{number}: {target}"
            fault = order_fault(unit, target, path)
            if fault:
                faults.append(f"{where}: {fault}")
            if is_backend(target) and not is_backend(path) and not is_startup(path):
                faults.append(f"{where}: a backend header, outside the backends and the start-up")
            target_unit = unit_of(target)
            if target_unit != unit and (floor_of(target_unit) is not None):
                used.setdefault(unit, set()).add(target_of(target_unit))
        for number, name in system_includes(root, path):
            library = backend_library(name)
            if library and not may_include_system(path, library):
                faults.append(f"{path}:{number}: <{name}>: a backend header ({library}'s), "
                              "outside the backends and the start-up")
    for path in sources(root, sorted(FLOOR) + ALSO_CHECKED):
        if path == SANITIZER_HEADER:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            body = text.read()
        if SANITIZER_MACRO.search(body) and \
                not any(target == SANITIZER_HEADER for _, target in includes(root, path)):
            faults.append(f"{path}: tests a sanitizer macro without including {SANITIZER_HEADER}")
    for unit in sorted(set(map(unit_of, sources(root)))):
        deps = declared_deps(root, unit)
        if deps is None:
            continue
        uses = used.get(unit, set())
        for name in sorted(deps - uses):
            faults.append(f"{unit}/CMakeLists.txt: DEPS names {name}, which no source of {unit} includes")
        for name in sorted(uses - deps):
            faults.append(f"{unit}/CMakeLists.txt: DEPS lacks {name}, which sources of {unit} include")
    return faults


def plant(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def self_test():
    clean = {
        "platform/CMakeLists.txt": "velmarin_library(platform LIBS x)\n",
        "platform/core/Window.h": "#pragma once\n",
        "platform/sdl/WindowSdl.h": '#include "platform/core/Window.h"\n',
        "platform/sdl/WindowSdl.cpp": '#include "platform/sdl/WindowSdl.h"\n',
        "image/CMakeLists.txt": "velmarin_library(image DEPS platform)\n",
        "image/Image.h": '#include "platform/core/Window.h"\n',
        "image/Image.cpp": '#include "Image.h"\n',
        "programs/companion/CMakeLists.txt": "velmarin_library(companion DEPS platform)\n",
        "programs/companion/Start.h": '#include "platform/core/Window.h"\n',
        "programs/tool/main.cpp": '#include "platform/sdl/WindowSdl.h"\n#include "image/Image.h"\n'
                                  "#include <SDL.h>\n#include <gtk/gtk.h>\n",
        # The system headers of the backends, where backends are.
        "platform/sdl/Events.cpp": "#include <SDL.h>\n#include <SDL_syswm.h>\n#include <X11/Xlib.h>\n",
        "platform/gtk/Box.cpp": "#include <gtk/gtk.h>\n#include <gdk/gdkx.h>\n#include <glib-unix.h>\n",
        "programs/companion/AskGtk.cpp": "#include <gtk/gtk.h>\n",
        "media/ffmpeg/Entry.cpp": "#include <libavformat/avformat.h>\n",
        "media/audio/FfmpegReader.cpp": "#include <libavcodec/avcodec.h>\n#include <libswresample/swresample.h>\n",
        # Other libraries' headers are no backend's.
        "image/Text.cpp": "#include <vector>\n#include <hb.h>\n#include <fontconfig/fontconfig.h>\n",
        # The sanitizer macros, where their header is included.
        "platform/core/Sanitizers.h": "#define VELMARIN_ADDRESS_SANITIZER 1\n",
        "tests/image/LeakTest.cpp": '#include "platform/core/Sanitizers.h"\n#if VELMARIN_ADDRESS_SANITIZER\n#endif\n',
    }
    planted = {
        "an upward include": ({"platform/core/Up.cpp": '#include "image/Image.h"\n'},
                              "above it", "DEPS lacks image"),
        "a backend include": ({"image/Draw.cpp": '#include "platform/sdl/WindowSdl.h"\n'}, "a backend header"),
        "a relative backend include": ({"platform/core/Near.cpp": '#include "../sdl/WindowSdl.h"\n'},
                                       "a backend header"),
        "an include beside on its floor": ({"render3d/CMakeLists.txt": "velmarin_library(render3d DEPS media)\n",
                                            "render3d/M.cpp": '#include "media/S.h"\n', "media/S.h": ""},
                                           "on its own floor"),
        "a companion above the scenario": ({"programs/companion/Bad.cpp": '#include "image/Image.h"\n'},
                                           "a companion includes only", "DEPS lacks image"),
        "a DEPS never used": ({"image/CMakeLists.txt": "velmarin_library(image DEPS platform scenario)\n"},
                              "DEPS names scenario"),
        "a DEPS missing": ({"programs/companion/CMakeLists.txt": "velmarin_library(companion LIBS y)\n"},
                           "DEPS lacks platform"),
        "SDL's header in the saves": ({"save/Slot.cpp": "#include <SDL.h>\n"}, "a backend header"),
        "SDL's header by its folder": ({"image/Pixels.h": "#include <SDL2/SDL_pixels.h>\n"}, "a backend header"),
        "GTK's header in a companion's logic": ({"programs/companion/Ask.cpp": "#include <gtk/gtk.h>\n"},
                                                "a backend header"),
        "GLib's header in the engine": ({"image/Loop.cpp": "#  include <glib.h>\n"}, "a backend header"),
        "X11's header in a library": ({"platform/core/Desk.cpp": "#include <X11/Xlib.h>\n"},
                                      "a backend header"),
        "FFmpeg's header outside its module": ({"media/Clip.cpp": "#include <libavformat/avformat.h>\n"},
                                               "a backend header"),
        "a sanitizer test without its header": (
            {"tests/image/BigTest.cpp": "#if !defined(VELMARIN_ADDRESS_SANITIZER)\n#endif\n"},
            "without including platform/core/Sanitizers.h"),
    }
    failures = []
    with tempfile.TemporaryDirectory() as root:
        plant(root, clean)
        if check(root):
            failures.append("the clean tree: " + "; ".join(check(root)))
    for name, (files, *expected) in planted.items():
        with tempfile.TemporaryDirectory() as root:
            plant(root, clean)
            plant(root, files)
            faults = check(root)
            judged = len(faults) == len(expected) and all(any(e in f for f in faults) for e in expected)
            if not judged:
                failures.append(f"{name}: expected the faults {expected}, got {faults}")
    for failure in failures:
        print("self-test: " + failure)
    print(f"self-test: {len(planted) + 1 - len(failures)} of {len(planted) + 1} planted trees judged right")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include rules broken" if faults else "include rules hold")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
