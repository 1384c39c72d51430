#!/usr/bin/env bash
# The screen in a real X window under Xvfb: screenshots taken by another X
# client against the canvas, and Alt+Enter typed through the X server. Under X
# a window manager puts a window in full screen, so one runs beside the tests.
# Exits 77 (skipped) when the X tools are missing; fails when any X11 test
# skipped.
set -u
tests=$1
for tool in Xvfb import xdotool xprop openbox; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  # Large enough for a window of twice the canvas size.
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 2048x1536x24 "$0" "$@"
fi

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Ready once it announces what it supports on the root window. On a loaded
# machine that can take many seconds; the limit is only for one that never
# comes up, since the full-screen checks mean nothing without it.
deadline=$((SECONDS + 120))
until xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; do
  if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "FAIL: the window manager never came up"
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done

export SDL_VIDEODRIVER=x11
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$(dirname "$0")/../support/RunWithoutSkips.sh" "$tests" --gtest_filter='X11*'
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
