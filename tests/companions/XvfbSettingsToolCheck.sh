#!/usr/bin/env bash
# The settings tool in a real window under an Xvfb of its own, on the bundled
# sample: its dialog is titled "<Title>の設定" and shows the icon built into
# the tool, and Escape closes it with exit status 0 and nothing written. With
# the game's lock held by flock(1), the tool asks the player to end the game
# first: Cancel ends it with 0, and OK once the holder has ended goes on to
# the dialog, with the lock now held by the tool. OK (Return) in the dialog
# writes back the values it showed.
#
# Usage: XvfbSettingsToolCheck.sh <tov5_settings> <sample scenario>
# Exits 77 (skipped) only when the X tools are missing; a run that would skip
# inside Xvfb fails instead.
set -u
tool=$1
sample=$2
for t in xvfb-run xdotool xwininfo xprop flock; do
  command -v "$t" >/dev/null || { echo "skipped: $t is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
  rc=$?
  if [ "$rc" -eq 77 ]; then
    echo "FAIL: the check skipped inside Xvfb"
    exit 1
  fi
  exit "$rc"
fi

here=$(cd "$(dirname "$0")" && pwd)
# The tool's display modes come through SDL, on the same X server.
export SDL_VIDEODRIVER=x11
# A UTF-8 locale, in which the desktop (and xdotool) see the Japanese titles.
export LC_ALL=C.UTF-8
# GTK would otherwise look for the session and accessibility buses.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$here/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
home=$(mktemp -d)
holder=""
pid=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
export XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
# The lock the game takes: its file is named after the sample's id.
lock=$XDG_RUNTIME_DIR/QuillmarshVersion5.GlobalAppId.Velmarin.Trial.lock
settings_title='^Velmarin Trialの設定$'
wait_title='^外部設定ツール : アプリケーション終了のお願い$'
log=$home/tool.log
# A deadline generous enough for a sanitized build beside the whole suite.
step_seconds=60

fail() {
  echo "FAIL: $*"
  echo "the tool's output:"
  cat "$log" 2>/dev/null
  exit 1
}

start_tool() {
  "$tool" "$sample" >>"$log" 2>&1 &
  pid=$!
}

# Waits for a shown window whose title matches $1; id becomes the window.
expect_window() {
  local deadline=$((SECONDS + step_seconds))
  id=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    for candidate in $(xdotool search --name "$1" 2>/dev/null); do
      if xwininfo -id "$candidate" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        id=$candidate
        break 2
      fi
    done
    kill -0 "$pid" 2>/dev/null || fail "the tool ended before a window titled $1 was shown"
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window titled $1"
  # Without a window manager the keyboard goes where the focus is set.
  timeout 20 xdotool windowfocus --sync "$id" || fail "the window $1 never took the keyboard focus"
}

# Presses the key $1 in the focused window.
press() {
  xdotool key "$1"
}

# Waits for the tool to end; its exit status must be 0.
expect_end() {
  local deadline=$((SECONDS + step_seconds))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the tool kept running after $1"
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after $1"
  echo "ok: exit status 0 after $1"
}

# Another process holds the game's lock, as the running game does.
hold_lock() {
  ( exec 9>"$lock"; flock 9; exec sleep 600 ) &
  holder=$!
  local deadline=$((SECONDS + step_seconds))
  while flock -n "$lock" true; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the lock was never taken by its holder"
    sleep 0.05
  done
}

release_lock() {
  kill "$holder"
  wait "$holder" 2>/dev/null
  holder=""
}

# The dialog, closed with Escape: nothing is written.
start_tool
expect_window "$settings_title"
xprop -id "$id" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the dialog does not show the tool's icon"
flock -n "$lock" true && fail "the tool does not hold the game's lock while its dialog is open"
press Escape
expect_end "Escape in the dialog"
[ -e "$XDG_CONFIG_HOME/Velmarin/Trial.reg" ] && fail "closing the dialog wrote the settings"

# Stored values go through the dialog's widgets and back: OK (Return) writes
# them as they were, a resolution the display does not offer included.
stored="Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\SOFTWARE\\Velmarin\\Trial]
\"NoChangeDisplayMode\"=dword:00000000
\"FullscreenWidth\"=dword:0000007b
\"FullscreenHeight\"=dword:0000002d
\"FullscreenBits\"=dword:00000010
\"FullscreenFreq\"=dword:00000090
\"FitScreenInFullscreenMode\"=dword:00000000
\"FullscreenStretchMethod\"=dword:00000002
\"WindowResizable\"=dword:00000001"
mkdir -p "$XDG_CONFIG_HOME/Velmarin"
printf '%s\n' "$stored" >"$XDG_CONFIG_HOME/Velmarin/Trial.reg"
start_tool
expect_window "$settings_title"
press Return
expect_end "OK in the dialog"
diff <(printf '%s\n' "$stored" | grep -v '^$') <(grep -v '^$' "$XDG_CONFIG_HOME/Velmarin/Trial.reg") ||
  fail "OK did not write back the values the dialog showed"
rm -r "$XDG_CONFIG_HOME/Velmarin"

# The game runs: Cancel in the request ends the tool.
hold_lock
start_tool
expect_window "$wait_title"
press Escape
expect_end "Cancel in the request to end the game"

# The game ends while the request is shown: OK goes on to the dialog.
start_tool
expect_window "$wait_title"
release_lock
press Return
expect_window "$settings_title"
flock -n "$lock" true && fail "the tool does not hold the lock after the game ended"
press Escape
expect_end "Escape in the dialog after the wait"
echo "ok: the settings tool"
