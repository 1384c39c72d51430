#!/usr/bin/env bash
# The bundled sample played in a real window under Xvfb, as a player would:
# the game is started without arguments (as ./run.sh starts it), its window
# is captured by another X client and the pictures are compared pixel for
# pixel with the ones in data/ at each step. Every run begins at the title,
# whose prompt blinks (both of its pictures are awaited) and whose "START"
# button leads to the first page. Clicks, keys and the "History"
# button, whose tool tip names it while the pointer rests on it, drive it to
# its end, which must exit with 0. A second run closes the window at
# the first click wait, which must exit with 0 too. A third has a second copy
# of the game run "Config" by name, which opens the settings window over the
# first click wait; Escape closes it. A fourth plays the sample with first
# key strokes of its own: the wheel opens the message history, Esc asks
# whether to exit, and the answer Yes ends the program with 0. A fifth and a
# sixth run share a settings file that holds stored key bindings: the key
# tab shows the first two of them, one is removed, and after the game ends
# the file holds only the other, which the next run shows; the removed key
# then starts nothing. A seventh pops the main menu up with the right button
# at the pointer; Escape closes it. An eighth plays the sample's own keys and
# menus: a quick save at the choice, a quick load two pages on that brings
# the choice back, a rewind to the page before, a save into slot 1, a slower
# message speed in the settings window and the exit from the main menu; the
# files the run leaves are checked after it.
#
# Usage: XvfbSamplePlayCheck.sh <game program> <output folder> [<run>...]
# The runs are named play, close, config, keys, keymap (the fifth and the
# sixth), mainmenu and saves; given names, only those runs are played, in the
# order given, so that parts of the whole can run side by side, each with its
# own server and output folder. Without names every run is played.
# A picture that differs is kept in the output folder (<name>.actual.png and
# <name>.diff.png) with the program's output. With VELMARIN_WRITE_GOLDENS=1
# the pictures are written into data/ instead of compared.
# Exits 77 (skipped) when the X tools are missing.
set -u
game=$1
out=$2
runs=("${@:3}")
[ ${#runs[@]} -gt 0 ] || runs=(play close config keys keymap mainmenu saves)
for run in "${runs[@]}"; do
  case $run in
    play | close | config | keys | keymap | mainmenu | saves) ;;
    *) echo "FAIL: no run named $run"; exit 1 ;;
  esac
done
for tool in Xvfb xwininfo xdotool compare convert python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

# Without -noreset the server starts afresh whenever its last client leaves,
# and a program connecting meanwhile is refused: between two runs that can be
# the next game, which then reports that it has no display.
if [ -z "${XVFB_INNER:-}" ]; then
  XVFB_INNER=1 exec "$(dirname "$0")/../support/RunOnXvfb.sh" 1280x1024x24 "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
goldens=$here/data
# The window is watched through Xlib by WindowWatch.py, one process per wait.
# The system's own Python where there is one: a version manager's wrapper
# script in front of it costs more processor time than the watching itself.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
export SDL_VIDEODRIVER=x11
# The pictures are those of the SIMD drawing paths, which a player's game
# takes, also in a run of the suite with VELMARIN_NO_SIMD=1: the portable
# paths round some draws their own way.
export VELMARIN_NO_SIMD=0
# Sanitized builds: the system libraries' own lifetime allocations are not ours.
export LSAN_OPTIONS="suppressions=$here/../platform/XvfbLeaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$out"
rm -f "$out"/*.actual.png "$out"/*.diff.png "$out"/*.log
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Where things are in the sample's 640x480 window. The pointer rests in the
# top left corner of the picture, away from the text area at the bottom, the
# choices, the button and the history window, so that nothing under it is
# highlighted; the "History" button sits at the right end of the frame's top
# band.
park_x=24 park_y=24
button_x=600 button_y=342
# Where the right button pops the main menu up.
menu_x=220 menu_y=160
# The title's "START" button, and the band of its prompt under it.
start_x=320 start_y=328
prompt_band=240x24+200+384

written=""
# A deadline generous enough for a sanitized build beside the whole suite.
step_seconds=120

# Ends the program of the run: asked first, then killed if it has not ended
# within ten seconds (a program stuck in its start-up never reads the request).
stop_game() {
  kill "$pid" 2>/dev/null
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

fail() {
  echo "FAIL: $*"
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
    # What the screen holds and where the program is, for a failure that
    # comes from the program hanging or showing a window of another name.
    echo "the windows on the screen:"
    xwininfo -root -children 2>&1 | grep -E '^ +0x'
    if command -v gdb >/dev/null; then
      echo "the program's threads:"
      timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)'
    fi
    stop_game
  fi
  echo "the program's output ($log):"
  cat "$log"
  exit 1
}

# Starts the game with settings, data and lock in fresh folders of this run
# and the sound written to a file, with the arguments after the run's name;
# pid and id become its process and window.
start_game() {
  local run=$1 home=$scratch/${home_run:-$1}
  shift
  mkdir -p "$home"
  log=$out/$run.log
  XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$home/audio.raw "$game" "$@" >"$log" 2>&1 &
  pid=$!
  # The window is awaited through the server's notices, shown.
  local rc
  id=$("$python" "$here/../support/XWindowWait.py" shown '^Velmarin Trial$' "$pid" $((EPOCHSECONDS + step_seconds)))
  rc=$?
  [ "$rc" -eq 2 ] && fail "the program ended before its window was shown"
  [ "$rc" -eq 5 ] && fail "no shown window titled Velmarin Trial"
  [ "$rc" -eq 0 ] && [ -n "$id" ] || fail "the windows could not be watched (status $rc)"
  # Without a window manager the keyboard goes where the focus is set.
  timeout 20 xdotool windowfocus --sync "$id" || fail "the window never took the keyboard focus"
  park
}

park() {
  xdotool mousemove --window "$id" "$park_x" "$park_y"
}

# Stores the picture $1 as the PNG $2 with 8-bit RGB and nothing else in it.
save_png() {
  convert "$1" -strip -define png:exclude-chunks=date,time "png24:$2"
}

# The golden picture data/<name>.png as a PPM in the scratch folder, made
# once a run; its path is printed. (One that cannot be read fails the watch.)
golden_ppm() {
  local ppm=$scratch/golden_$1.ppm
  [ -f "$ppm" ] || convert "$goldens/$1.png" -depth 8 "ppm:$ppm"
  echo "$ppm"
}

# Waits with WindowWatch.py in mode $1 (see there) until the deadline $2 (in
# the shell's SECONDS) with its arguments after those; the last picture that
# held still is left in $scratch/stable.ppm. A picture holds still when two
# captures 300 ms apart are equal. Returns its status: 0 once the awaited
# picture showed, 3 when no picture held still and 5 when none was the one
# awaited before the deadline; fails when the program ends.
watch_window() {
  local mode=$1 deadline=$2 rc
  shift 2
  rm -f "$scratch/stable.ppm"
  "$python" "$here/WindowWatch.py" "$mode" "$pid" "$id" $((EPOCHSECONDS + deadline - SECONDS)) \
    "$scratch/stable.ppm" "$@"
  rc=$?
  [ "$rc" -eq 2 ] && fail "the program ended while a picture was awaited"
  [ "$rc" -eq 0 ] || [ "$rc" -eq 3 ] || [ "$rc" -eq 5 ] || fail "the window could not be watched (status $rc)"
  return "$rc"
}

# Waits until the window's picture holds still; the picture is left in
# $scratch/stable.ppm. Given a region WxH+X+Y as $2, what lies in it may
# change meanwhile (a running clock or a blinking caret, which never hold
# still for long enough to be caught twice). Returns non-zero when the
# deadline passes first; fails when the program ends.
wait_stable() {
  watch_window stable "$1" ${2:+"$2"}
}

# Waits until the window shows the picture data/<name>.png: a stable picture
# that differs is waited past (a fade or a line still being shown) until the
# deadline, then kept for diagnosis.
expect_picture() {
  local name=$1 golden=$goldens/$1.png deadline=$((SECONDS + step_seconds))
  local pixels=""
  # A picture asked for again in the same run is compared with what was written.
  if [ -n "${VELMARIN_WRITE_GOLDENS:-}" ] && [[ " $written " != *" $name "* ]]; then
    # The picture of a step is the one that has held still for three seconds.
    while :; do
      wait_stable "$deadline" || fail "the window's picture never held still for $name"
      cp "$scratch/stable.ppm" "$scratch/candidate.ppm"
      sleep 3
      wait_stable "$deadline" || fail "the window's picture never held still for $name"
      cmp -s "$scratch/stable.ppm" "$scratch/candidate.ppm" && break
    done
    mkdir -p "$goldens"
    save_png "$scratch/stable.ppm" "$golden"
    written="$written $name"
    echo "wrote $golden"
    return 0
  fi
  watch_window match "$deadline" "$(golden_ppm "$name")"
  case $? in
    0) echo "ok: $name"; return 0 ;;
    3) fail "the window's picture never held still while $name was awaited" ;;
  esac
  save_png "$scratch/stable.ppm" "$out/$name.actual.png"
  pixels=$(compare -metric AE "$golden" "$scratch/stable.ppm" "png:$out/$name.diff.png" 2>&1)
  fail "the window does not show $name: $pixels pixels differ (see $out/$name.actual.png and $name.diff.png)"
}

# Waits until the window holds still on a picture other than data/<name>.png;
# what, the thing that should show, names it in the failure; a region given as
# $3 may change meanwhile (see wait_stable).
expect_other_than() {
  local what=$2 moving=${3:-} deadline=$((SECONDS + step_seconds))
  watch_window differ "$deadline" "$(golden_ppm "$1")" ${moving:+"$moving"} && { echo "ok: $what"; return 0; }
  fail "$what never showed"
}

# Waits until the title has shown its prompt and then hidden it: the pictures
# data/title.png and data/title_prompt_hidden.png. The title holds still but
# for the blinking prompt, so the pictures to write are told apart by the
# prompt's light letters in its band.
expect_title() {
  if [ -n "${VELMARIN_WRITE_GOLDENS:-}" ] && [[ " $written " != *" title "* ]]; then
    local deadline=$((SECONDS + step_seconds)) lit shown="" hidden=""
    # The title is drawn at once; the first pictures of the window are let pass.
    sleep 3
    while [ -z "$shown" ] || [ -z "$hidden" ]; do
      wait_stable "$deadline" || fail "the title's picture never held still"
      lit=$(convert "$scratch/stable.ppm" -crop "$prompt_band" -colorspace gray -format '%[fx:mean>0.25?1:0]' info:)
      if [ "$lit" = "1" ]; then
        shown=$scratch/title.ppm
        cp "$scratch/stable.ppm" "$shown"
      else
        hidden=$scratch/title_prompt_hidden.ppm
        cp "$scratch/stable.ppm" "$hidden"
      fi
      sleep 0.2
    done
    mkdir -p "$goldens"
    save_png "$shown" "$goldens/title.png"
    save_png "$hidden" "$goldens/title_prompt_hidden.png"
    written="$written title title_prompt_hidden"
    echo "wrote $goldens/title.png and $goldens/title_prompt_hidden.png"
    return 0
  fi
  expect_picture title
  expect_picture title_prompt_hidden
}

# Passes the title: the blink, then a click on "START".
pass_title() {
  expect_title
  xdotool mousemove --window "$id" "$start_x" "$start_y" click 1
  park
}

# From the title to the question of the third page, clicking the first two
# pages away.
to_the_choice() {
  pass_title
  expect_picture first_wait
  xdotool click 1
  expect_picture second_wait
  xdotool click 1
  expect_picture choice
}

# At the question with nothing highlighted: Down and Return take the walk,
# whose line a click takes to the closing page.
walk_to_the_last_line() {
  xdotool key Down
  expect_picture choice_down
  xdotool key Return
  expect_picture walk_line
  xdotool click 1
  expect_picture last_line
}

# Waits for the program to end; its exit status must be 0. The shell waits
# for whichever ends first, the program or a sleep as long as the deadline.
expect_end() {
  local timer ended rc
  sleep "$step_seconds" &
  timer=$!
  wait -n -p ended "$pid" "$timer"
  rc=$?
  kill "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
  [ "${ended:-}" = "$pid" ] || fail "the program kept running after $1"
  pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after $1"
  echo "ok: exit status 0 after $1"
}

# The first run plays the sample through. Each click is given only once the
# picture it answers is shown, so that none falls into a line still being
# written out.
run_play() {
start_game play
to_the_choice
xdotool key Down
expect_picture choice_down
xdotool mousemove --window "$id" "$button_x" "$button_y"
expect_picture history_tip
xdotool click 1
park
expect_picture history
# Closing the history leaves no choice highlighted (the pointer crossed the
# text area on its way to the button), so Down highlights the first again.
xdotool key Escape
expect_picture choice
walk_to_the_last_line
xdotool click 1
expect_end "the last click"
}

# The second run: the window closed while the game waits for a click.
run_close() {
start_game close
pass_title
expect_picture first_wait
xdotool windowclose "$id"
expect_end "the window was closed at the first click wait"
}

# The third run: a second copy started with "-u Config" hands the command to
# the running game, which opens the settings window; Escape closes it again.
run_config() {
start_game config
pass_title
expect_picture first_wait
XDG_RUNTIME_DIR=$scratch/config XDG_CONFIG_HOME=$scratch/config/config XDG_DATA_HOME=$scratch/config/data \
  timeout "$step_seconds" "$game" -u Config >"$out/config_second_copy.log" 2>&1 ||
  fail "the second copy did not hand over \"Config\" (see $out/config_second_copy.log)"
expect_other_than first_wait "the settings window"
xdotool key Escape
expect_picture first_wait
xdotool windowclose "$id"
expect_end "the window was closed after the settings window"
}

# The fourth run: the sample with "InitialKeyMap" entries. The wheel turned
# forward over the picture opens the message history, which Escape closes
# (the history has the keyboard then); Esc over the game asks whether to
# exit: No keeps the game, Return answers Yes and the program ends.
run_keys() {
start_game keys -s "$(dirname "$game")/check-scenarios/keys.sec5"
pass_title
expect_picture first_wait
xdotool click 4
expect_picture keys_history
xdotool key Escape
expect_picture first_wait
xdotool key Escape
expect_picture keys_exit_question
xdotool key Escape
expect_picture first_wait
xdotool key Escape
expect_picture keys_exit_question
xdotool key Return
expect_end "Yes to the question whether to exit"
}

# The fifth run: stored bindings "bind0", "bind1" and "bind3" (no "bind2"),
# so F2 opens the settings window and H the message history, and Esc is
# not bound. The key tab lists F2 and H; H is removed and OK keeps that.
run_keymap() {
keymap_home=$scratch/keymap
mkdir -p "$keymap_home/config/Velmarin"
settings=$keymap_home/config/Velmarin/Trial.reg
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\SOFTWARE\Velmarin\Trial\keybindings]' \
  '"bind0"="Scenario.Config:F2"' '"bind1"="Scenario.MessageHistory:H"' '"bind3"="Scenario.Exit:Esc"' >"$settings"
# Where the key tab's parts are in the window.
history_row_x=150 history_row_y=174
remove_x=86 remove_y=347
ok_x=457 ok_y=438
start_game keymap -s "$(dirname "$game")/check-scenarios/keys.sec5"
pass_title
expect_picture first_wait
xdotool key F2
expect_picture keymap_two_bindings
xdotool mousemove --window "$id" "$history_row_x" "$history_row_y" click 1
park
# Remove is clicked once the row shows chosen, as a player clicks it: the
# game enables Remove when the row's click has been delivered, later in the
# pass that took it, and a click that came in the same batch (both given
# back to back to a busy game) found Remove still disabled.
expect_picture keymap_row_chosen
xdotool mousemove --window "$id" "$remove_x" "$remove_y" click 1
park
expect_picture keymap_one_binding
xdotool mousemove --window "$id" "$ok_x" "$ok_y" click 1
park
expect_picture first_wait
xdotool windowclose "$id"
expect_end "the window was closed after a binding was removed"
bindings=$(grep -c '^"bind' "$settings")
[ "$bindings" -eq 1 ] && grep -qx '"bind0"="Scenario.Config:F2"' "$settings" ||
  fail "the settings file does not hold exactly the remaining binding: $(cat "$settings")"
echo "ok: the settings file holds exactly the remaining binding"

# The sixth run, on the same settings: H starts nothing (were the history
# open, it would have the keyboard and F2 would not reach the game), F2
# shows the one binding left.
home_run=keymap start_game keymap_again -s "$(dirname "$game")/check-scenarios/keys.sec5"
pass_title
expect_picture first_wait
xdotool key H
xdotool key F2
expect_picture keymap_one_binding
xdotool mousemove --window "$id" "$ok_x" "$ok_y" click 1
park
expect_picture first_wait
xdotool windowclose "$id"
expect_end "the window was closed after the restart"
}

# The seventh run: the right button, bound to "Scenario.MainMenu" by the
# scenario's first strokes, pops the main menu up at the pointer over the
# first click wait; Escape closes it (the menu has the keyboard, so the
# Esc of the key map does not ask whether to exit).
run_mainmenu() {
start_game mainmenu -s "$(dirname "$game")/check-scenarios/keys.sec5"
pass_title
expect_picture first_wait
xdotool mousemove --window "$id" "$menu_x" "$menu_y" click 3
expect_picture main_menu_popup
xdotool key Escape
park
expect_picture first_wait
xdotool windowclose "$id"
expect_end "the window was closed after the main menu"
}

# The eighth run: the sample's own keys and main menu. Ctrl+S at the third
# page, the choice, asks whether to save the quick slot and Return writes
# quick0.sdt; two pages on, Ctrl+L and Return load it and the choice is back
# as it was, and BackSpace rewinds to the page before it: the history points
# came with the quick save. The right button opens the main menu: "Save"
# opens the save window, the second slot (slot 1) asks whether to save and
# Return writes slot001.sdt. The submenu's settings window then has the
# message speed made slower by a click on its slider's track, and OK keeps
# it; "Exit" asks whether to end and Return ends the program with 0. The
# dialogs that show a date or a play time are awaited but not compared.
run_saves() {
start_game saves
saves_data=$scratch/saves/data/Velmarin/Trial
saves_reg=$scratch/saves/config/Velmarin/Trial.reg
# The text area with its frame, and the items of the menus and windows.
text_region=592x128+24+334
question_band=14x200+73+140
save_item_x=260 save_item_y=179
more_item_x=260 more_item_y=335
config_item_x=450 config_item_y=332
exit_item_x=260 exit_item_y=387
slot1_x=320 slot1_y=150
speed_track_x=290 speed_track_y=124
config_ok_x=457 config_ok_y=438
# The question whether to save shows the play time, the comment's field with
# its blinking caret and the running clock one above the other: this band of
# it changes about twice a second.
save_question_moving=264x64+290+230

# Waits until the file $1 exists.
expect_file() {
  local deadline=$((SECONDS + step_seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -f "$1" ] && { echo "ok: $(basename "$1") written"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the program ended before $(basename "$1") was written"
    sleep 0.1
  done
  fail "$(basename "$1") was never written"
}

# Waits until the region $2 of the window equals that of data/<$1>.png; what,
# the thing that should show, names it in the failure.
expect_region() {
  local region=$2 what=$3 deadline=$((SECONDS + step_seconds)) pixels=""
  watch_window match "$deadline" "$(golden_ppm "$1")" "$region" && { echo "ok: $what"; return 0; }
  [ -f "$scratch/stable.ppm" ] || fail "$what never showed: the window's picture never held still"
  convert "$goldens/$1.png" -crop "$region" +repage "ppm:$scratch/region_golden.ppm"
  convert "$scratch/stable.ppm" -crop "$region" +repage "ppm:$scratch/region.ppm"
  pixels=$(compare -metric AE "$scratch/region_golden.ppm" "$scratch/region.ppm" null: 2>&1)
  fail "$what never showed: $pixels pixels differ"
}

# The main menu, popped up by the right button over the page.
open_main_menu() {
  xdotool mousemove --window "$id" "$menu_x" "$menu_y" click 3
  park
  expect_picture sample_main_menu
}

to_the_choice
convert "$scratch/stable.ppm" -crop "$text_region" +repage "ppm:$scratch/saved_text.ppm"
xdotool key ctrl+s
expect_other_than choice "the quick save's question" "$save_question_moving"
xdotool key Return
expect_picture choice
expect_file "$saves_data/quick0.sdt"
walk_to_the_last_line
xdotool key ctrl+l
expect_other_than last_line "the quick load's question"
xdotool key Return
expect_picture choice
convert "$scratch/stable.ppm" -crop "$text_region" +repage "ppm:$scratch/loaded_text.ppm"
pixels=$(compare -metric AE "$scratch/saved_text.ppm" "$scratch/loaded_text.ppm" null: 2>&1)
[ "$pixels" = "0" ] || fail "the text region after the quick load differs from the one saved: $pixels pixels"
echo "ok: the text region after the quick load is the one saved"
xdotool key BackSpace
expect_picture second_wait
open_main_menu
xdotool mousemove --window "$id" "$save_item_x" "$save_item_y" click 1
park
# No slot is filled yet, so the save window shows no date.
expect_picture save_window
xdotool mousemove --window "$id" "$slot1_x" "$slot1_y" click 1
park
expect_other_than save_window "the question whether to save into slot 1" "$save_question_moving"
xdotool key Return
expect_file "$saves_data/slot001.sdt"
# The question is wider than the save window: the band left of the save
# window shows the page again once the question has gone.
expect_region second_wait "$question_band" "the save window without the question"
xdotool key Escape
expect_picture second_wait
open_main_menu
xdotool mousemove --window "$id" "$more_item_x" "$more_item_y" click 1
expect_picture sample_submenu
xdotool mousemove --window "$id" "$config_item_x" "$config_item_y" click 1
park
expect_picture sample_config
xdotool mousemove --window "$id" "$speed_track_x" "$speed_track_y" click 1
park
expect_picture sample_config_slower
xdotool mousemove --window "$id" "$config_ok_x" "$config_ok_y" click 1
park
expect_picture second_wait
open_main_menu
xdotool mousemove --window "$id" "$exit_item_x" "$exit_item_y" click 1
park
expect_picture sample_exit_question
xdotool key Return
expect_end "Return to the question whether to exit"

# What the run left: the settings, the system context, the save at the exit,
# the quick save and slot 1, and no temporary file (the game writes a file
# as ".<name>.<hex>.<hex>.tmp" beside it and renames it); the automatic save
# went at the normal end.
left=$(cd "$scratch/saves" && find config data -type f | sort | tr '\n' ' ')
expected="config/Velmarin/Trial.reg data/Velmarin/Trial/onexit.sdt data/Velmarin/Trial/persists.cfg \
data/Velmarin/Trial/quick0.sdt data/Velmarin/Trial/slot001.sdt "
[ "$left" = "$expected" ] || fail "the run left other files than expected: $left"
temporaries=$(find "$scratch/saves" -name '*.tmp' -o -name '.*.tmp*' | tr '\n' ' ')
[ -z "$temporaries" ] || fail "temporary files were left: $temporaries"
echo "ok: the run left exactly the settings, the saves and the system context"
# The message speed the slider set, below the normal level 13, and the
# sample's key strokes are in the settings file.
speed=$(tr -d '\r' <"$saves_reg" | sed -n 's/^"UserMessageSpeed"=dword:\([0-9a-f]\{8\}\)$/\1/p')
[ -n "$speed" ] && [ $((16#$speed)) -lt 13 ] ||
  fail "the settings file does not hold a slower message speed: ${speed:-none}"
for binding in 'Scenario.QuickSave:Ctrl+S' 'Scenario.QuickLoad:Ctrl+L' 'Scenario.Rewind:BackSpace'; do
  grep -q "=\"$binding\"" "$saves_reg" || fail "the settings file lacks the binding $binding"
done
echo "ok: the settings file holds the message speed $((16#$speed)) and the key bindings"
}

for run in "${runs[@]}"; do
  "run_$run"
done
