#!/usr/bin/env bash
# The settings tool in a real window under an Xvfb of its own, on the bundled
# sample: its dialog is titled "<Title>の設定" and shows the icon built into
# the tool, and Escape closes it with exit status 0 and nothing written. With
# the game's lock held by flock(1), the tool asks the player to end the game
# first: Cancel ends it with 0, and OK once the holder has ended goes on to
# the dialog, with the lock now held by the tool. OK (Return) in the dialog
# writes back the values it showed, a stretch method without a radio of its
# own included. The resolution list's popup destroyed by another X client
# closes the list without a fault, and the list opens again. The dialog
# destroyed while its reset question is open ends the tool with 0, and an OK
# pressed in the question then leaves the stored settings as they were.
#
# Usage: XvfbSettingsToolCheck.sh <tov5_settings> <sample scenario>
# Exits 77 (skipped) only when the X tools are missing.
set -u
tool=$1
sample=$2
# shellcheck source=XvfbCompanionRunner.sh
source "$(dirname "$0")/XvfbCompanionRunner.sh"
# The tool's display modes come through SDL, on the same X server.
export SDL_VIDEODRIVER=x11
settings_title='^Velmarin Trialの設定$'
wait_title='^外部設定ツール : アプリケーション終了のお願い$'

# The dialog, closed with Escape: nothing is written.
start_tool
expect_window "$settings_title"
xprop -id "$id" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the dialog does not show the tool's icon"
flock -n "$lock" true && fail "the tool does not hold the game's lock while its dialog is open"
press Escape
expect_end "Escape in the dialog"
[ -e "$XDG_CONFIG_HOME/Velmarin/Trial.reg" ] && fail "closing the dialog wrote the settings"

# The resolution list's popup destroyed by another client while it is open:
# the list closes without a fault, opens again in a new popup, and Escape
# closes it and then the dialog. The list is reached from the keyboard: Tab
# goes from the tabs to the check box that enables the lists, then to the
# first list; space ticks the box and opens the list.
start_tool
expect_window "$settings_title"
press Tab space Tab space
destroyed_list_opens_again "$id" "the resolution list"
press Escape
expect_end "Escape in the dialog, the list's popup destroyed and opened again"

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
# The stretch method 3, which the game draws unscaled and no radio offers, is kept too.
for method in 00000002 00000003; do
  stored=${stored/\"FullscreenStretchMethod\"=dword:????????/\"FullscreenStretchMethod\"=dword:$method}
  printf '%s\n' "$stored" >"$XDG_CONFIG_HOME/Velmarin/Trial.reg"
  start_tool
  expect_window "$settings_title"
  press Return
  expect_end "OK in the dialog"
  diff <(printf '%s\n' "$stored" | grep -v '^$') <(grep -v '^$' "$XDG_CONFIG_HOME/Velmarin/Trial.reg") ||
    fail "OK did not write back the values the dialog showed"
done

# The dialog destroyed by another client while its reset question ("初期化",
# three Shift+Tabs back from the tabs, asks "確認" first) is open: the tool
# takes the dialog as closed and ends with 0, the question going with it. A
# Return for the question's OK that comes as the dialog goes, the tool held
# meanwhile, resets nothing: the stored settings stay as they were.
cp "$XDG_CONFIG_HOME/Velmarin/Trial.reg" "$home/stored.reg"
start_tool
expect_window "$settings_title"
settings=$id
press shift+Tab shift+Tab shift+Tab Return
expect_window '^確認$'
end_window_and_press "destroy_window $settings" "$id" Return
expect_end "the dialog destroyed while its reset question was open"
cmp "$home/stored.reg" "$XDG_CONFIG_HOME/Velmarin/Trial.reg" ||
  fail "the settings changed though the dialog was destroyed before its reset was answered"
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
