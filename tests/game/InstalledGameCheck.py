#!/usr/bin/env python3
"""The game as `cmake --install` lays it out: installed into a fresh prefix,
and that tree then moved elsewhere, the game started without arguments takes
the bundled sample and its modules from under the moved prefix (as its
start-up log says), not from the build tree or the first prefix, presents the
sample's first frame headless and, asked to end once it has, ends with 0.

Usage: InstalledGameCheck.py <cmake> <build folder>
"""
import os
import selectors
import signal
import subprocess
import sys
import tempfile

PROGRAM = "velmarin_sys"
SAMPLE = "velmarin_trial.sec5"
FIRST_FRAME = "Screen: first frame presented"
WHERE = "Start-up: scenario "
# Only a hang is cut short by these; nothing is judged by them.
START_SECONDS = 300
END_SECONDS = 120


def read_until(process, errors, text, seconds):
    """Appends the program's standard error to errors until a line holds
    text (True) or the stream ends (False); a hang past seconds fails."""
    with selectors.DefaultSelector() as selector:
        selector.register(process.stderr, selectors.EVENT_READ)
        pending = b""
        while True:
            if not selector.select(seconds):
                raise RuntimeError(f"nothing came for {seconds} s; standard error so far:\n" + "".join(errors))
            chunk = os.read(process.stderr.fileno(), 65536)
            if not chunk:
                if pending:
                    errors.append(pending.decode("utf-8", "replace"))
                return False
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                errors.append(line.decode("utf-8", "replace") + "\n")
                if text is not None and text in errors[-1]:
                    return True


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="velmarin-install-") as scratch:
        installed = os.path.join(scratch, "installed")
        subprocess.run([cmake, "--install", build, "--prefix", installed], check=True, stdout=subprocess.DEVNULL)
        moved = os.path.join(scratch, "moved")
        os.rename(installed, moved)
        modules = os.path.join(moved, "lib", "velmarin")
        data = os.path.join(moved, "share", "velmarin")
        for path in [os.path.join(moved, "bin", name) for name in (PROGRAM, "tov5_settings", "tov5_userdataman")] + [
                os.path.join(modules, "velmarin_gtk.so"), os.path.join(modules, "velmarin_ffmpeg.so"),
                os.path.join(data, SAMPLE)]:
            if not os.path.isfile(path):
                failures.append(f"not installed: {path}")

        home = os.path.join(scratch, "home")
        os.mkdir(home, 0o700)
        environment = dict(os.environ)
        environment.pop("VELMARIN_MODULE_DIR", None)
        environment.update({"XDG_RUNTIME_DIR": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                            "XDG_DATA_HOME": os.path.join(home, "data"), "SDL_VIDEODRIVER": "offscreen",
                            "SDL_AUDIODRIVER": "dummy"})
        # Started from the home folder, so that the working folder lends it nothing.
        game = subprocess.Popen([os.path.join(moved, "bin", PROGRAM), "--log-level", "DebugString:5"],
                                cwd=home, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        errors = []
        try:
            framed = read_until(game, errors, FIRST_FRAME, START_SECONDS)
            if framed:
                game.send_signal(signal.SIGTERM)
            read_until(game, errors, None, END_SECONDS)
            code = game.wait(END_SECONDS)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        log = "".join(errors)
        if not framed:
            failures.append("the sample's first frame was never presented")
        if code != 0:
            failures.append(f"the game ended with {code}")
        expected = f"{WHERE}{os.path.join(data, SAMPLE)}, modules from {modules}/\n"
        if not any(line.endswith(expected) for line in errors):
            failures.append(f"no line ends with: {expected}")

    for failure in failures:
        print(failure)
    if failures:
        print("standard error of the game:\n" + log)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
