#!/usr/bin/env bash
# The game and both companions asked to end (SIGTERM, as at logout) under an
# Xvfb of their own, on the bundled sample: each ends with exit status 0 and
# gives the game's lock back, whichever of its windows is open, and the
# companions save nothing on the way out. A companion in such normal use
# writes nothing on its standard output or error, from its start to its end.
#
# Usage: XvfbTerminationCheck.sh <velmarin_sys> <tov5_settings> <tov5_userdataman> <sample scenario>
# Exits 77 (skipped) only when the X tools are missing.
set -u
game=$1
settings_tool=$2
userdata_tool=$3
sample=$4
tool=$game
# shellcheck source=XvfbCompanionRunner.sh
source "$(dirname "$0")/XvfbCompanionRunner.sh"
# The game and the settings tool's display modes come through SDL, on the same X server.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
reg=$XDG_CONFIG_HOME/Velmarin/Trial.reg

# Asks the running program to end; it must end with 0 and free the lock.
terminate() {
  kill -TERM "$pid"
  expect_end "SIGTERM $1"
  flock -n "$lock" true || fail "the lock stayed taken after SIGTERM $1"
}

# A companion, started afresh, wrote nothing from its start to its end by $1.
start_companion() {
  : >"$log"
  start_tool
}
expect_silence() {
  [ -s "$log" ] && fail "the companion wrote on its standard output or error, ended by $1"
  echo "ok: nothing written, ended by $1"
}

# The game in its window.
start_tool
expect_window '^Velmarin Trial$'
flock -n "$lock" true && fail "the game does not hold its lock"
terminate "to the game"
# What the game wrote at its end stays as it is from here on.
settings=$(cat "$reg" 2>/dev/null)

# The settings tool in its dialog: nothing is written.
tool=$settings_tool
start_companion
expect_window '^Velmarin Trialの設定$'
terminate "to the settings tool"
expect_silence "SIGTERM to the settings tool"
[ "$(cat "$reg" 2>/dev/null)" = "$settings" ] || fail "the settings tool changed the settings on its way out"

# The settings tool waiting for the game to end.
hold_lock
start_companion
expect_window '^外部設定ツール : アプリケーション終了のお願い$'
kill -TERM "$pid"
expect_end "SIGTERM to the settings tool's request to end the game"
expect_silence "SIGTERM to the settings tool's request to end the game"
release_lock

# The save-data manager in its window, then in its switch dialog, then in
# the question before a deletion: nothing is stored or deleted.
tool=$userdata_tool
saves=$XDG_DATA_HOME/Velmarin/Trial
start_companion
expect_window '^セーブデータ管理ツール$'
terminate "to the save-data manager"
expect_silence "SIGTERM to the save-data manager"
echo "data" >"$saves/a.sdt"
start_companion
expect_window '^セーブデータ管理ツール$'
sleep 1
press shift+Tab shift+Tab shift+Tab shift+Tab Return
expect_window '^セーブフォルダの切り替え$'
terminate "to the save-data manager's switch dialog"
expect_silence "SIGTERM to the save-data manager's switch dialog"
start_companion
expect_window '^セーブデータ管理ツール$'
sleep 1
press shift+Tab Return
expect_window '^Confirm$'
terminate "to the save-data manager asking whether to delete"
expect_silence "SIGTERM to the save-data manager asking whether to delete"
[ -e "$saves/a.sdt" ] || fail "the save data went on the save-data manager's way out"
[ "$(cat "$reg" 2>/dev/null)" = "$settings" ] || fail "the save-data manager changed the settings on its way out"
echo "ok: every program ends on SIGTERM"
