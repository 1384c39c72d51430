#!/usr/bin/env bash
# The real-window checks under Xvfb: the game, started without arguments as
# ./run.sh starts it, opens the bundled sample's window with its title and
# client size, and closing it ends the program with 0, as does destroying it
# from another client before it is shown; the clipboard is shared
# with other X clients; the save dialog returns what the player typed; the
# GTK dialogs end cleanly. Exits 77 (skipped) when the X tools are missing;
# fails when any X11 test skipped.
set -u
game=$1
tests=$2
for tool in Xvfb xwininfo xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 1280x1024x24 "$0" "$@"
fi

export SDL_VIDEODRIVER=x11
# The file chooser would otherwise try to store its state through the session
# bus, and GTK look for the accessibility bus.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fail=0
# Settings, data and lock in folders of this check; the sample's sound played
# into a file. The sample waits for the player's clicks, so its window stays
# open until it is closed.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
# Starts the game; pid and id become its process and its window (which
# exists, titled, from its creation; the program shows it once start-up is
# done).
start_game() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$home/audio.raw "$game" >/dev/null 2>&1 &
  pid=$!
  id=""
  # A minute: with the whole suite running beside it, start-up can take
  # many times its usual half second.
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --name '^Velmarin Trial$' 2>/dev/null | head -1)
    [ -n "$id" ] && return
    sleep 0.01
  done
  echo "FAIL: no window titled Velmarin Trial"; kill "$pid"; exit 1
}

# Waits for the game to end after its window closed; exits 1 when it does not.
# Closing waits for the disk audio driver's slow buffer and, in sanitized
# builds, for the leak check: allow for a loaded machine.
expect_end() {
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program kept running after its window $1"; kill "$pid"; exit 1
  fi
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc after the window $1"; fail=1; }
}

start_game
# Closed only when shown, as a player would.
for _ in $(seq 300); do
  xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && break
  sleep 0.1
done
sleep 0.5
info=$(xwininfo -id "$id")
echo "$info" | grep -q 'IsViewable' || { echo "FAIL: the window was never shown"; fail=1; }
echo "$info" | grep -q 'Width: 640' || { echo "FAIL: width"; fail=1; }
echo "$info" | grep -q 'Height: 480' || { echo "FAIL: height"; fail=1; }
xdotool windowclose "$id"
expect_end "closed"

# xdotool's close destroys the window outright, here as soon as it exists,
# mostly before the program shows it.
start_game
xdotool windowclose "$id"
expect_end "was destroyed from outside"

"$(dirname "$0")/../support/RunWithoutSkips.sh" "$tests" --gtest_filter='X11*' || fail=1
exit $fail
