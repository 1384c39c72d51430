# The shared part of the companions' checks in a real window, sourced by each
# check after it set tool and sample: it starts an Xvfb of its own around the
# check, gives the tool fresh user folders, and offers the steps below.
# Exits 77 (skipped) only when the X tools are missing; a run that would skip
# inside Xvfb fails instead.
# shellcheck shell=bash
for t in Xvfb xdotool xwininfo xprop flock; do
  command -v "$t" >/dev/null || { echo "skipped: $t is missing"; exit 77; }
done

if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 "$(dirname "${BASH_SOURCE[0]}")/../support/RunOnXvfb.sh" 1280x1024x24 "$0" "$@"
  rc=$?
  if [ "$rc" -eq 77 ]; then
    echo "FAIL: the check skipped inside Xvfb"
    exit 1
  fi
  exit "$rc"
fi

runner_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A UTF-8 locale, in which the desktop (and xdotool) see the Japanese titles.
export LC_ALL=C.UTF-8
# GTK would otherwise look for the session and accessibility buses.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# Sanitized builds: the system libraries' own lifetime allocations are not
# ours, and a tool that leaks nothing of its own prints nothing about them.
export LSAN_OPTIONS="suppressions=$runner_here/../platform/XvfbLeaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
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

# Waits for a shown window whose title matches $1, passing over the window
# $2 when given; id becomes the window.
expect_window() {
  local deadline=$((SECONDS + step_seconds))
  id=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    for candidate in $(xdotool search --name "$1" 2>/dev/null); do
      [ "$candidate" = "${2:-}" ] && continue
      xwininfo -id "$candidate" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
      # Without a window manager the keyboard goes where the focus is set. A
      # window gone before it took the focus was on its way out, one the tool
      # had done with, and not the one waited for: the search goes on.
      if timeout 20 xdotool windowfocus --sync "$candidate" 2>/dev/null; then
        id=$candidate
        break 2
      fi
      xwininfo -id "$candidate" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        fail "the window $1 never took the keyboard focus"
    done
    kill -0 "$pid" 2>/dev/null || fail "the tool ended before a window titled $1 was shown"
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window titled $1"
}

# Waits until no shown window's title matches $1.
expect_no_window() {
  local deadline=$((SECONDS + step_seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    local shown=""
    for candidate in $(xdotool search --name "$1" 2>/dev/null); do
      xwininfo -id "$candidate" 2>/dev/null | grep -q 'Map State: IsViewable' && shown=$candidate
    done
    [ -z "$shown" ] && return 0
    sleep 0.1
  done
  fail "the window $1 stayed"
}

# Destroys the window $1 from another client, as a window manager's forced
# close does, whatever the tool is doing at the time: requests of its own on
# the window still on their way are answered with errors it must outlive.
destroy_window() {
  xdotool windowclose "$1" || fail "the window $1 could not be destroyed"
}

# Presses the keys given, one after the other, in the focused window.
press() {
  xdotool key "$@"
}

# Keys that come as a window of the tool's ends, before the tool runs again:
# the tool is held while the command $1 ends a window and the keys after $2
# go to the window $2 (the one beneath, or a dialog of the window that ends),
# so that it meets both in the same turn of its loop.
end_window_and_press() {
  local end=$1 window=$2
  shift 2
  kill -STOP "$pid"
  $end
  timeout 20 xdotool windowfocus --sync "$window" || fail "the window $window did not take the focus while the tool was held"
  press "$@"
  kill -CONT "$pid"
}

# The tool's popups shown, a list's menu among them, as "id type" lines: its
# override-redirect windows among the root's children (no window manager
# handles them), with their _NET_WM_WINDOW_TYPE. GTK adds one of its own for
# the keyboard's grab while a menu is open.
tool_popups() {
  local w info
  for w in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    info=$(xprop -id "$w" _NET_WM_PID _NET_WM_WINDOW_TYPE 2>/dev/null)
    grep -qx "_NET_WM_PID(CARDINAL) = $pid" <<<"$info" || continue
    echo "$w $(sed -n 's/^_NET_WM_WINDOW_TYPE(ATOM) = //p' <<<"$info")"
  done
}

# Runs the command after $1 until it succeeds, while the tool runs, for one
# step at most; $1 says what is waited for.
wait_for() {
  local what=$1 deadline=$((SECONDS + step_seconds))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the tool ended while waiting for $what"
    sleep 0.1
  done
  fail "waited in vain for $what"
}

# A popup of the tool's whose window type is $1 is shown; popup becomes it.
popup_shown() {
  popup=$(tool_popups | awk -v type="$1" '$2 == type {print $1; exit}')
  [ -n "$popup" ]
}

# Waits for a popup of the tool's whose window type is $1 (as
# _NET_WM_WINDOW_TYPE_COMBO for a drop-down list); popup becomes it.
expect_popup() {
  wait_for "a popup $1" popup_shown "$1"
}

# Waits until the tool shows no popup at all, its grab's included, as once a
# menu has closed and the tool is done with it, after $1.
no_popups() {
  [ -z "$(tool_popups)" ]
}
expect_no_popup() {
  wait_for "the tool's popups to close after $1" no_popups
}

# The drop-down list $2, open in the window $1, destroyed by another client:
# the list closes without a fault, space opens it again in a new popup, and
# Escape closes that one.
destroyed_list_opens_again() {
  local window=$1 list=$2
  expect_popup _NET_WM_WINDOW_TYPE_COMBO
  destroy_window "$popup"
  expect_no_popup "$list's popup was destroyed"
  expect_no_complaint "when $list's popup was destroyed"
  timeout 20 xdotool windowfocus --sync "$window" || fail "the window did not take the focus back after $list's popup was destroyed"
  press space
  expect_popup _NET_WM_WINDOW_TYPE_COMBO
  press Escape
  expect_no_popup "Escape in $list opened again"
  echo "ok: $list's popup destroyed by another client, the list opened again"
}

# GTK, GDK and GLib tell of a fault they met (a widget used in a state it
# cannot be in, a request on a window that is gone) in a warning or a
# critical message on the standard error, and go on. A tool has nothing to
# be warned of, whatever another client does to its windows: every such
# line in what the tools wrote since the log was last emptied fails the
# check, named by $1.
expect_no_complaint() {
  grep -qE '\([^)]*\): ([A-Za-z-]+-)?(WARNING|CRITICAL) \*\*' "$log" && fail "GTK, GDK or GLib complained $1"
  return 0
}

# Waits for the tool to end; its exit status must be 0, and nothing it wrote
# may be a complaint of GTK's.
expect_end() {
  local deadline=$((SECONDS + step_seconds))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the tool kept running after $1"
  wait "$pid"
  local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after $1"
  expect_no_complaint "by the end after $1"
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
