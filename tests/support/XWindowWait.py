"""Waits for a window of the X server to be shown, for the checks that drive
programs in a real window: the server tells this one process of every window
made, shown, hidden, renamed or destroyed, and the program's end comes through
a process descriptor, where a search program and a window inspector started
every twentieth of a second cost more processor time than the program
awaited, most of all on a busy machine.

Usage: XWindowWait.py shown <title regex> <pid> <deadline>
A window counts when its title (_NET_WM_NAME, else WM_NAME) matches the
regular expression, case ignored as by "xdotool search --name", and it is
viewable. The deadline is in seconds since the epoch. Prints the id of such a
window (the first found) and exits 0; 2 when the program <pid> ended first,
5 when the deadline passed first and 4 on a fault of its own.
"""

import ctypes
import os
import re
import select
import sys
import time

from processes import alive
from xlib import IS_VIEWABLE, XWindowAttributes, x11


class XAnyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
    ]


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("parent", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("any", XAnyEvent), ("create", XCreateWindowEvent),
                ("pad", ctypes.c_long * 24)]


CREATE_NOTIFY = 16
STRUCTURE_NOTIFY_MASK = 1 << 17
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PROPERTY_CHANGE_MASK = 1 << 22
ANY_PROPERTY_TYPE = 0
# Looked at afresh this often besides the server's notices: a window deeper in
# the tree than those this process listens to is found all the same.
RESCAN_SECONDS = 0.5

x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
x11.XFlush.argtypes = [ctypes.c_void_p]


def die(message):
    print("XWindowWait.py: " + message, file=sys.stderr)
    sys.exit(4)


class Screen:
    def __init__(self):
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            die("no display")
        self.root = x11.XDefaultRootWindow(self.display)
        self.net_wm_name = x11.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.wm_name = x11.XInternAtom(self.display, b"WM_NAME", 0)
        self.watched = set()
        # Notices of the windows made, shown, hidden and destroyed at the top.
        x11.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        items, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(items),
                              ctypes.byref(count)):
            return []
        found = [items[i] for i in range(count.value)]
        if items:
            x11.XFree(items)
        return found

    def title(self, window):
        for atom in (self.net_wm_name, self.wm_name):
            kind, size, count, rest = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            if x11.XGetWindowProperty(self.display, window, atom, 0, 4096, 0, ANY_PROPERTY_TYPE, ctypes.byref(kind),
                                      ctypes.byref(size), ctypes.byref(count), ctypes.byref(rest),
                                      ctypes.byref(data)) != 0:
                continue
            if not data.value:
                continue
            try:
                if size.value == 8 and count.value > 0:
                    return ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
            finally:
                x11.XFree(data)
        return None

    def viewable(self, window):
        attributes = XWindowAttributes()
        return bool(x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))) and \
            attributes.map_state == IS_VIEWABLE

    def listen(self, window):
        """Notices of the window's renames, and of its own showing and going."""
        if window not in self.watched:
            self.watched.add(window)
            x11.XSelectInput(self.display, window, PROPERTY_CHANGE_MASK | STRUCTURE_NOTIFY_MASK)

    def matching(self, pattern):
        """The viewable windows whose titles match, in the order of the tree."""
        found = []
        pending = [self.root]
        while pending:
            window = pending.pop(0)
            if window != self.root:
                name = self.title(window)
                if name is not None and pattern.search(name) and self.viewable(window):
                    found.append(window)
            children = self.children(window)
            if window == self.root:
                for child in children:
                    self.listen(child)
            pending.extend(children)
        x11.XSync(self.display, 0)
        return found

    def wait(self, seconds, extra):
        """Sleeps until the server has something to tell, a descriptor of
        extra is readable or the time has passed; drops the notices."""
        x11.XFlush(self.display)
        if not x11.XPending(self.display):
            select.select([x11.XConnectionNumber(self.display)] + extra, [], [], max(0.0, seconds))
        event = XEvent()
        while x11.XPending(self.display):
            x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == CREATE_NOTIFY and event.create.parent == self.root:
                self.listen(event.create.window)


def main():
    if len(sys.argv) != 5 or sys.argv[1] != "shown":
        die("usage: shown <regex> <pid> <deadline>")
    pattern = re.compile(sys.argv[2], re.IGNORECASE)
    pid, deadline = int(sys.argv[3]), float(sys.argv[4])
    try:
        ended = [os.pidfd_open(pid)]
    except (AttributeError, OSError):
        ended = []  # looked at at each rescan instead
    screen = Screen()
    while True:
        found = screen.matching(pattern)
        if found:
            print("%d" % found[0])
            return 0
        if not alive(pid):
            return 2
        left = deadline - time.time()
        if left <= 0:
            return 5
        screen.wait(min(left, RESCAN_SECONDS), ended)


if __name__ == "__main__":
    try:
        code = main()
    except Exception as error:  # noqa: BLE001 - any fault of the waiter is its own, not the program's
        die("%s: %s" % (type(error).__name__, error))
    sys.exit(code)
