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
# gone without a fault, and the window goes on; a progress dialog destroyed so
# leaves its task's end told in a box over the window. Escape in the window
# as a dialog ends still ends the tool with 0, and a button pressed in it
# then is not lost. The window destroyed while its switch dialog is open
# ends the tool with 0, and the dialog's OK pressed then stores nothing. The
# restore chooser's file type list destroyed by another client closes without
# a fault and opens again. A back-up or a restore
# whose progress dialog is destroyed while it runs leaves no half of itself:
# no partial zip, no half-restored save data. The back-up's chooser belongs
# to the window and is modal.
# A chosen folder others may write to is told in a box before the window,
# and in the log of the folder used.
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
# What the choosers' fields hold is read through the primary selection.
command -v xclip >/dev/null || { echo "skipped: xclip is missing"; exit 77; }
# shellcheck source=XvfbCompanionRunner.sh
source "$(dirname "$0")/XvfbCompanionRunner.sh"
main_title='^セーブデータ管理ツール$'
saves=$XDG_DATA_HOME/Velmarin/Trial

# Starts the tool and waits for its window, main. The focus starts on "終了";
# the steps stand above it. The window takes its first keys once it has
# settled.
start_window() {
  start_tool
  expect_window "$main_title"
  main=$id
  sleep 1
}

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
start_window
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
expect_no_complaint "when the back-up's chooser came up"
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
# time, and its window goes on until Escape ends it with 0. GTK has nothing
# to complain of (expect_end looks), and an end on an X error about the
# destroyed window is a fault of the tool's too. A progress dialog's task
# ends all the same, and a box titled as the dialog, over the window, tells
# how; OK closes it.
expect_end_told() {
  local title=$1 destroyed=$2
  expect_window "$title" "$destroyed"
  xprop -id "$id" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$main")\$" ||
    fail "the box telling the end of $title does not belong to the window"
  press Return
  expect_no_window "$title"
  echo "ok: the end of $title told in a box after its dialog was destroyed"
}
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
  local opener=$1 title=$2 told=${3:-}
  : >"$log"
  start_window
  "$opener"
  destroy_window "$id"
  [ -n "$told" ] && expect_end_told "$title" "$id"
  expect_no_window "$title"
  timeout 20 xdotool windowfocus --sync "$main" ||
    fail "the window did not take the focus back after its dialog $title was destroyed"
  press Escape
  expect_end "Escape in the window, its dialog $title destroyed"
  echo "ok: the dialog $title destroyed by another client, the tool went on"
}
destroyed_dialog_is_gone open_switch_dialog '^セーブフォルダの切り替え$'
destroyed_dialog_is_gone open_progress_dialog '^セーブデータの削除$' told

# Escape in the window as its dialog is destroyed ends the tool all the
# same, with nothing destroyed under it.
: >"$log"
start_window
open_switch_dialog
end_window_and_press "destroy_window $id" "$main" Escape
expect_end "Escape in the window as its dialog ended"

# The window destroyed by another client while its switch dialog is open:
# the tool ends with 0, the dialog going with it, and the dialog's OK
# (Return) pressed as the window goes stores no save folder.
: >"$log"
start_window
open_switch_dialog
end_window_and_press "destroy_window $main" "$id" Return
expect_end "the window destroyed while its switch dialog was open"
[ -e "$XDG_CONFIG_HOME/Velmarin/Trial.reg" ] && fail "the switch dialog's OK stored a save folder after its window was destroyed"

# The restore's chooser: its list of file types destroyed by another client
# while it is open closes without a fault and opens again. The chooser starts
# with the keyboard in its file list; Tab goes on to the file types, at its
# bottom right, and space opens them. Escape closes the chooser, then the
# window.
: >"$log"
start_window
press shift+Tab shift+Tab Return
expect_window '^開く$'
press Tab space
destroyed_list_opens_again "$id" "the file type list"
press Escape
expect_no_window '^開く$'
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back"
press Escape
expect_end "Escape in the window, the chooser's file type list destroyed and opened again"

# Keys that press the deletion's button as the back-up's chooser ends with
# Escape are not lost. The deletion asks first; Escape there leaves
# everything as it was.
: >"$log"
echo "data" >"$saves/c.sdt"
start_window
press shift+Tab shift+Tab shift+Tab Return
expect_window '^名前を付けて保存$'
end_window_and_press "press Escape" "$main" Tab Tab Return
expect_window '^Confirm$'
press Escape
expect_no_window '^Confirm$'
[ -e "$saves/c.sdt" ] || fail "the save data went though the deletion was cancelled"
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back"
press Escape
expect_end "the deletion's button pressed as the chooser ended"

# A task's progress dialog destroyed while the task is under way: the task
# has a file below the save folder open, and the tool is held where it stands
# while its dialog is destroyed. Six save files of 60 MB that do not compress
# take a back-up seconds.
big_save_data() {
  local i
  for i in 1 2 3 4 5 6; do head -c 60M /dev/urandom >"$saves/big$i.sdt" || fail "no room for the big save data"; done
}
# Waits until the tool has a file below the folder $1 open.
expect_file_in_use() {
  local deadline=$((SECONDS + step_seconds)) fd
  while [ "$SECONDS" -lt "$deadline" ]; do
    for fd in /proc/"$pid"/fd/*; do
      case $(readlink "$fd" 2>/dev/null) in "$1"/*) return 0 ;; esac
    done
    kill -0 "$pid" 2>/dev/null || fail "the tool ended before it opened a file below $1"
    sleep 0.05
  done
  fail "the tool never opened a file below $1"
}
destroy_while_held() {
  kill -STOP "$pid"
  destroy_window "$1"
  kill -CONT "$pid"
}
# Waits until the field of the tool's that has the keyboard focus holds $1
# and nothing else, the keys sent before taken: Ctrl+A selects what it holds,
# and GTK offers a field's selection as the primary selection once the field
# is shown, has the focus and took the keys. Until then the selection is
# someone else's, none or an older one. A chooser's field completes what was
# typed once it has read the folder typed so far, whenever that is, and
# leaves nothing selected then; so Ctrl+A goes again each second.
expect_field_text() {
  local deadline=$((SECONDS + step_seconds)) text="" select_again=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$SECONDS" -ge "$select_again" ]; then
      press ctrl+a
      select_again=$((SECONDS + 1))
    fi
    text=$(timeout 10 xclip -o -selection primary 2>/dev/null) && [ "$text" = "$1" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the tool ended before its field held $1"
    sleep 0.05
  done
  fail "the focused field holds \"$text\", not $1"
}
# The clipboard holds $1.
clipboard_holds() {
  [ "$(timeout 10 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# Puts the absolute path $1 into the chooser $id, just shown with the
# keyboard focus, and takes it with Return. A typed "/" goes into the save
# chooser's name field as it is, and opens the open chooser's location field
# (its search would take other keys); once the field holds that "/", the
# whole path replaces it in one paste, and Return is pressed only once the
# field holds it. Typed key by key, the path had the chooser list every folder
# on its way, /tmp among them, and a chooser listing a /tmp of a thousand
# entries on a loaded machine took the keys after it over a minute later. The
# save chooser makes its Save button usable only a moment after the last key
# typed in its name field (a folder such as "/" cannot be saved to), and a
# Return that comes sooner is passed over, as a user who is quick to press
# it finds too. Return therefore goes again every few seconds while the
# chooser is shown, sent to the chooser's window alone: a key that came while
# the chooser goes would otherwise reach the window after it.
choose_path() {
  local chooser=$id deadline again
  press slash
  expect_field_text /
  printf %s "$1" | xclip -selection clipboard >/dev/null 2>&1
  # The xclip left in the background takes the clipboard, and its request may
  # reach the server after this: a paste before then took the clipboard of
  # the xclip before it, the path of the last chooser.
  wait_for "the clipboard to hold $1" clipboard_holds "$1"
  press ctrl+a ctrl+v
  expect_field_text "$1"
  press End Return
  deadline=$((SECONDS + step_seconds))
  again=$((SECONDS + 3))
  while xwininfo -id "$chooser" 2>/dev/null | grep -q 'Map State: IsViewable'; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the chooser never took $1"
    kill -0 "$pid" 2>/dev/null || fail "the tool ended in its chooser"
    if [ "$SECONDS" -ge "$again" ]; then
      xdotool key --window "$chooser" Return 2>/dev/null
      again=$((SECONDS + 3))
    fi
    sleep 0.1
  done
}

# The back-up's progress dialog destroyed while it compresses: a box tells
# the end, and the zip is there whole or not at all, nothing beside it.
: >"$log"
rm -rf "${saves:?}"/*
big_save_data
sums=$(cd "$saves" && md5sum big*.sdt)
zips=$home/zips
mkdir "$zips"
start_window
press shift+Tab shift+Tab shift+Tab Return
expect_window '^名前を付けて保存$'
choose_path "$zips/back-up.zip"
expect_window '^セーブデータの待避$'
expect_file_in_use "$saves"
destroy_while_held "$id"
expect_end_told '^セーブデータの待避$' "$id"
left=$(ls -A "$zips")
if [ -n "$left" ]; then
  [ "$left" = back-up.zip ] || fail "the destroyed back-up left $left"
  (mkdir "$zips/check" && cd "$zips/check" && unzip -q ../back-up.zip && md5sum -c --quiet <<<"$sums") ||
    fail "the destroyed back-up left a zip that is not whole"
  rm -r "$zips/check"
  echo "ok: the back-up ended whole before its dialog went"
else
  echo "ok: the back-up stopped and left no zip"
fi
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back after the back-up"
press Escape
expect_end "Escape in the window, the back-up's dialog destroyed"

# The restore's progress dialog destroyed while it extracts: a box tells the
# end, and the save folder holds the old set or the new one, whole, and
# nothing of the restore's work beside it.
: >"$log"
rm -rf "${saves:?}"/* "$zips"/*
python3 - "$zips/restore.zip" <<'PY' || fail "no zip to restore"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(1, 7):
        z.writestr(f"big{i}.sdt", bytes(60 << 20))
PY
echo "old" >"$saves/old.sdt"
start_window
press shift+Tab shift+Tab Return
expect_window '^開く$'
choose_path "$zips/restore.zip"
expect_window '^Confirm$'
press Return
expect_window '^セーブデータの復元$'
expect_file_in_use "$saves"
destroy_while_held "$id"
expect_end_told '^セーブデータの復元$' "$id"
left=$(cd "$saves" && ls -A | tr '\n' ' ')
if [ "$left" = "old.sdt " ]; then
  [ "$(cat "$saves/old.sdt")" = old ] || fail "the destroyed restore changed the old save data"
  echo "ok: the restore stopped and put the old save data back"
else
  [ "$left" = "big1.sdt big2.sdt big3.sdt big4.sdt big5.sdt big6.sdt " ] ||
    fail "the destroyed restore left $left in the save folder"
  zeros=$(head -c 60M /dev/zero | md5sum | cut -d' ' -f1)
  for i in 1 2 3 4 5 6; do
    [ "$(md5sum <"$saves/big$i.sdt" | cut -d' ' -f1)" = "$zeros" ] || fail "the destroyed restore left big$i.sdt half"
  done
  echo "ok: the restore ended whole before its dialog went"
fi
timeout 20 xdotool windowfocus --sync "$main" || fail "the window did not take the focus back after the restore"
press Escape
expect_end "Escape in the window, the restore's dialog destroyed"
rm -rf "${saves:?}"/* "$zips"

# A chosen save folder others may write to is passed over for the default
# folder: before its window, the tool says so once, in a box; the window then
# opens on the folder used. The default folder is not there yet: the tool
# makes it, closed to others, and keeps the refusal in its log, as the game does.
rm -rf "${saves:?}"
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
grep -q "The save folder $shared is not used: others may write to it." "$saves/user.log" ||
  fail "the refused folder was not kept in the log of the folder used"
[ "$(stat -c %a "$saves")" = 700 ] || fail "the save folder $saves was not closed to others"
rm "$XDG_CONFIG_HOME/Velmarin/Trial.reg"

# The game runs: the request names the tool; Cancel ends it.
hold_lock
start_tool
expect_window '^セーブデータ管理ツール : アプリケーション終了のお願い$'
press Escape
expect_end "Cancel in the request to end the game"
release_lock
echo "ok: the save-data manager"
