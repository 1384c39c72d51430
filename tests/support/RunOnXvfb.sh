#!/usr/bin/env bash
# Runs a command on an X server of its own and returns its exit status: Xvfb
# with one screen of the geometry given, on a display it takes itself. Xvfb
# picks the first free display number and reports it once it listens
# (-displayfd), so that checks started side by side never race for a number,
# as xvfb-run -a does (on a loaded machine, a few starts in a hundred took a
# display another server had just taken and found none there). The server ends
# with the command. The checks that need one run themselves through it.
#
# Usage: RunOnXvfb.sh <width>x<height>x<depth> <command> [arguments...]
# The command finds the server's process in XVFB_PID.
set -u
screen=$1
shift
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing"; exit 77; }

dir=$(mktemp -d)
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT

# The number comes with a line break (read takes only a whole line) once the
# server takes connections; a loaded machine may take many seconds to get there.
deadline=$((SECONDS + 120))
until read -r number <"$dir/display" && [ -n "$number" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
    echo "FAIL: Xvfb reported no display"
    cat "$dir/server.log"
    exit 1
  fi
  sleep 0.05
done
# The command may end the server itself, as a server that goes away does.
XVFB_PID=$server DISPLAY=:$number "$@"
exit $?
