#!/usr/bin/env bash
# The game playing the bundled sample on an X server that goes away: it ends
# with status 1 and says why in its output, instead of waiting on the lost
# server for ever.
#
# Usage: XvfbServerGoneCheck.sh <game program> <output folder>
# The game's output is kept in the output folder. Exits 77 (skipped) when the
# X tools are missing.
set -u
game=$1
out=$2
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 1024x768x24 "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
# A deadline generous enough for a sanitized build beside the whole suite.
step_seconds=120
mkdir -p "$out"
log=$out/server_gone.log
home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
fail() {
  echo "FAIL: $*"
  echo "the game's output ($log):"
  cat "$log"
  exit 1
}

XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data SDL_VIDEODRIVER=x11 \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$home/audio.raw "$game" >"$log" 2>&1 &
pid=$!
"$python" "$here/../support/XWindowWait.py" shown '^Velmarin Trial$' "$pid" $((EPOCHSECONDS + step_seconds)) >/dev/null ||
  fail "no window of the game's was shown (status $?)"

kill "$XVFB_PID"
deadline=$((SECONDS + step_seconds))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game kept running $step_seconds s after its X server went away"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 1 ] || fail "exit status $rc after the X server went away, where 1 was expected"
grep -q "The connection to the X server was lost" "$log" ||
  fail "the game did not say that its X server went away"
echo "ok: the game ended with 1 when its X server went away"
