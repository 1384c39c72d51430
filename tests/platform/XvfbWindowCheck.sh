#!/usr/bin/env bash
# The real-window checks under Xvfb: the game's window shows its title and
# client size and closing it ends the program with 0; the clipboard is shared
# with other X clients; the save dialog returns what the player typed. Exits 77 (skipped) when the X tools are missing.
set -u
game=$1
tests=$2
# A scenario that keeps the game running until its window is closed.
scenario=$3
for tool in xvfb-run xwininfo xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

export SDL_VIDEODRIVER=x11
# The file chooser would otherwise try to store its state through the session bus.
export GSETTINGS_BACKEND=memory
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail=0
"$game" "$scenario" >/dev/null 2>&1 &
pid=$!
id=""
for _ in $(seq 100); do
  id=$(xdotool search --name '^velmarin_sys$' 2>/dev/null | head -1)
  [ -n "$id" ] && break
  sleep 0.1
done
if [ -z "$id" ]; then
  echo "FAIL: no window titled velmarin_sys"; kill "$pid"; exit 1
fi
info=$(xwininfo -id "$id")
echo "$info" | grep -q 'Width: 800' || { echo "FAIL: width"; fail=1; }
echo "$info" | grep -q 'Height: 600' || { echo "FAIL: height"; fail=1; }
xdotool windowclose "$id"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the program kept running after its window closed"; kill "$pid"; exit 1
fi
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }

"$tests" --gtest_filter='X11*' || fail=1
exit $fail
