#!/usr/bin/env bash
# The save-data manager in a real window under an Xvfb of its own, on the
# bundled sample: its window "セーブデータ管理ツール" shows the save folder,
# made when missing, with the icon built into the tool, while the tool holds
# the game's lock; Escape ends it with exit status 0. From the keyboard alone:
# the switch dialog opens and closes; the back-up's chooser opens and is
# cancelled; deletion asks first ("Confirm"), runs in
# the progress dialog titled "セーブデータの削除", which closes only once the
# task has ended, and leaves the save data gone; "終了" ends the tool with 0.
# The switch dialog and the progress dialog destroyed by another X client are
# gone without a fault, and the window goes on. The back-up's chooser belongs
# to the window and is modal.
# A chosen folder others may write to is told in a box before the window.
# With the game's lock held, the tool asks the player to end the game first,
# in its own words; Cancel ends it with 0.
#
# Usage: XvfbUserDataManagerCheck.sh <tov5_userdataman> <sample scenario> [screenshot.png]
# The screenshot of the main window is written only when a path is given.
# Exits 77 (skipped) only when the X tools are missing.
set -u
tool=$1
sample=$2
screenshot=${3:-}
# shellcheck source=XvfbCompanionRunner.sh
source "$(dirname "$0")/XvfbCompanionRunner.sh"
main_title='^セーブデータ管理ツール$'
saves=$XDG_DATA_HOME/Velmarin/Trial

# The window, closed with Escape; the game never ran, so the folder is made.
start_tool
expect_window "$main_title"
main=$id
xprop -id "$id" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window does not show the tool's icon"
flock -n "$lock" true && fail "the tool does not hold the game's lock while its window is open"
[ -d "$saves" ] || fail "the save folder $saves was not made"
if [ -n "$screenshot" ]; then
  command -v import >/dev/null || fail "no import(1) for the screenshot"
  import -window "$id" "$screenshot" || fail "no screenshot"
  echo "ok: screenshot in $screenshot"
fi
press Escape
expect_end "Escape in the window"

# The switch dialog opens from its button and closes with Escape, back to the window.
echo "data" >"$saves/a.sdt"
echo "kept" >"$saves/notes.txt"
start_tool
expect_window "$main_title"
main=$id
# The focus starts on "終了"; the steps stand above it. The window takes its
# first keys once it has settled.
sleep 1
press shift+Tab shift+Tab shift+Tab shift+Tab
press Return
expect_window '^セーブフォルダの切り替え$'
press Escape
expect_no_window '^セーブフォルダの切り替え$'
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back"

# The back-up asks where its zip goes, in a chooser owned by the window and
# modal to it; cancelling does nothing. GTK, which the tool brought up itself,
# has nothing to warn about when the chooser comes up.
press Tab Return
expect_window '^名前を付けて保存$'
xprop -id "$id" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$main")\$" ||
  fail "the back-up's chooser does not belong to the window"
xprop -id "$id" _NET_WM_STATE | grep -q '_NET_WM_STATE_MODAL' || fail "the back-up's chooser is not modal"
press Escape
expect_no_window '^名前を付けて保存$'
grep -q 'Gtk-WARNING\|Gtk-CRITICAL' "$log" && fail "GTK warned"
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back"

# Deletion: asked first, then run in the progress dialog.
press Tab Tab
press Return
expect_window '^Confirm$'
press Return
expect_window '^セーブデータの削除$'
# Escape is refused while the task runs; once it has ended, the dialog closes.
deadline=$((SECONDS + step_seconds))
while xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the progress dialog never closed"
  press Escape
  sleep 0.3
done
[ -e "$saves/a.sdt" ] && fail "the save data was not deleted"
[ -e "$saves/notes.txt" ] || fail "the deletion took a file that is no save data"
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back"
# "終了" is the window's default: Return on it ends the tool.
press Tab
press Return
expect_end "終了"

# A dialog destroyed by another X client (as a window manager's forced close
# does) is gone: the tool neither runs it again nor destroys it a second
# time, and its window goes on until Escape ends it with 0. GTK's own
# complaints about a window destroyed under it are expected; any other
# warning is a fault of the tool's, and so is an end on an X error about the
# destroyed window.
open_switch_dialog() {
  press shift+Tab shift+Tab shift+Tab shift+Tab Return
  expect_window '^セーブフォルダの切り替え$'
}
open_progress_dialog() {
  echo "data" >"$saves/b.sdt"
  press shift+Tab Return
  expect_window '^Confirm$'
  press Return
  expect_window '^セーブデータの削除$'
}
destroyed_dialog_is_gone() {
  local opener=$1 title=$2
  : >"$log"
  start_tool
  expect_window "$main_title"
  main=$id
  sleep 1
  "$opener"
  destroy_window "$id"
  expect_no_window "$title"
  timeout 20 xdotool windowfocus --sync "$main" ||
    fail "the window did not take the focus back after its dialog $title was destroyed"
  press Escape
  expect_end "Escape in the window, its dialog $title destroyed"
  grep -E 'CRITICAL|WARNING' "$log" | grep -v -e 'GdkWindow .* unexpectedly destroyed' \
    -e 'invalid (NULL) pointer instance' \
    -e "g_signal_handler_disconnect: assertion 'G_TYPE_CHECK_INSTANCE (instance)'" \
    -e "gdk_frame_clock_end_updating: assertion 'GDK_IS_FRAME_CLOCK (frame_clock)'" &&
    fail "GTK found a fault after the dialog $title was destroyed"
  echo "ok: the dialog $title destroyed by another client, the tool went on"
}
destroyed_dialog_is_gone open_switch_dialog '^セーブフォルダの切り替え$'
destroyed_dialog_is_gone open_progress_dialog '^セーブデータの削除$'

# A chosen save folder others may write to is passed over for the default
# folder: before its window, the tool says so once, in a box; the window then
# opens on the folder used.
shared=$home/shared
mkdir "$shared"
chmod 770 "$shared"
mkdir -p "$XDG_CONFIG_HOME/Velmarin"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Velmarin\\Trial]\n"UserDataDirType"=dword:00000001\n"UserDataDirStr"="%s"\n' \
  "$shared" >"$XDG_CONFIG_HOME/Velmarin/Trial.reg"
start_tool
expect_window '^Error Report$'
press Return
expect_window "$main_title"
expect_no_window '^Error Report$'
press Escape
expect_end "Escape in the window after the box of the refused folder"
grep -q "The save folder $shared is not used: others may write to it." "$log" ||
  fail "the refused folder was not logged"
rm "$XDG_CONFIG_HOME/Velmarin/Trial.reg"

# The game runs: the request names the tool; Cancel ends it.
hold_lock
start_tool
expect_window '^セーブデータ管理ツール : アプリケーション終了のお願い$'
press Escape
expect_end "Cancel in the request to end the game"
release_lock
echo "ok: the save-data manager"
