#!/usr/bin/env bash
# The screen in a real X window under Xvfb: screenshots taken by another X
# client against the canvas, and Alt+Enter typed through the X server. Exits
# 77 (skipped) when the X tools are missing.
set -u
tests=$1
for tool in xvfb-run import xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  # Large enough for a window of twice the canvas size.
  XVFB_INNER=1 exec xvfb-run -a -s "-screen 0 2048x1536x24" "$0" "$@"
fi

export SDL_VIDEODRIVER=x11
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$tests" --gtest_filter='X11*'
