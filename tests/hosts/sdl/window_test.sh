#!/usr/bin/env bash
# FLIMMERK in a real window on a private X server, driven like a user would:
# the title, the editor screen with the pointer where the mouse is (also in a
# window of another shape), typed keys, screenshots with Print Screen and
# Ctrl+F5, host keys that never reach the program, a click on a strip arrow,
# full screen and back, a burst of moves and strokes, Ctrl-Q, and after a
# store (the title marks the clip unsaved) every other ending: the window
# closed, a hang-up, the window destroyed by another client, the connection
# killed and the X server gone, each of which keeps the clip in RECOVERY.CLI.
# Each picture is compared with what flimmerk-replay's scripted machine shows
# for the same input, or with the page the window saved.
#
#   window_test.sh FLIMMERK flimmerk-replay window_compare window_close WORKDIR scaled_picture
#
# WORKDIR holds flim.GFX; scaled_picture makes the page at 4:3 as the
# window's scaler does (tests/hosts/web). Exit status 77 (skipped) when the X tools
# are missing.
set -euo pipefail
flimmerk=$1 replay=$2 compare=$3 close=$4 workdir=$5 scaled=$6
# FLIM_X_DEPTH=16: a display of 16 bits a pixel, which the window draws
# through X as at 24 bits, cutting each channel to its 5 or 6 bits, so it
# shows the palette only to within a step of those.
tolerance=()
[ "${FLIM_X_DEPTH:-24}" -eq 24 ] || tolerance=(--tolerance 10)

for tool in Xvfb xdotool xwd xwdtopnm pnmcut pngtopnm ppmhist; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done

# shellcheck source=private_x.sh
source "$(dirname "$0")/private_x.sh"
# Recovery copies in the user's own state folder would be told at every start.
export XDG_STATE_HOME=$tmp/state
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# --- what the scripted machine shows ------------------------------------------
# The mouse rests on an edit grid cell while the editor screen comes up, so
# the position readout is part of what is compared.
pointer_x=201 pointer_y=151
mkdir "$tmp/expected" "$tmp/run"
cp "$workdir/flim.GFX" "$tmp/expected/"
cp "$workdir/flim.GFX" "$tmp/run/"
cat > "$tmp/expected/window.replay" << EOF
wait 500
shot title.ppm
move $pointer_x $pointer_y
key Shift
wait 500
shot editor.ppm
key d
type 40
wait 300
shot typed.ppm
key Enter
wait 300
shot entered.png
move 620 300
key x
wait 300
shot scrolled.ppm
key x
wait 300
down left
wait 1
up left
wait 300
shot strip_end.ppm
key d
wait 300
shot entry_full.ppm
key Esc
wait 300
move $pointer_x $pointer_y
wait 300
shot fullscreen.ppm
key d
wait 300
shot entry_back.ppm
key Esc
wait 300
move 620 300
wait 300
shot windowed.ppm
EOF
(cd "$tmp/expected" && "$replay" window.replay > /dev/null) || fail "flimmerk-replay could not make the expected pictures"
# The clip as the runs below leave it: the viewer stored into the first
# frame, saved here as STORED.CLI, which every recovery copy must equal.
cat > "$tmp/expected/store.replay" << EOF
wait 500
move $pointer_x $pointer_y
key Shift
wait 500
click right 600 40
wait 300
key s
wait 300
type STORED
key Enter
wait 500
EOF
(cd "$tmp/expected" && "$replay" store.replay > /dev/null && [ -s STORED.CLI ]) ||
  fail "flimmerk-replay could not make the stored clip"

# --- a private X server: -displayfd picks a free display and says which ------
start_private_x || fail "no X server"

# The window's counts (FLIMMERK_WINDOW_STATS) say how it draws.
(cd "$tmp/run" && FLIMMERK_WINDOW_STATS=1 exec "$flimmerk" > stdout.txt 2> stderr.txt) &
program=$!

# Before any change the title names no clip.
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^untitled - Flimmerkin$' | head -n1) ||
  fail "no window named 'untitled - Flimmerkin' appeared"
# At either depth straight into the window, without SDL's surface (and, at
# 16 bits, a 32-bit copy of the whole window beside it).
grep -q '^window stats: .*, through X at' "$tmp/run/stderr.txt" ||
  fail "the window does not draw through X: $(head -n1 "$tmp/run/stderr.txt")"

# The window gets SECONDS to show the picture; the last differences are the
# failure's explanation. The limits stay short: the title ends by itself after
# ten seconds, so the editor screen must come from the key well before that.
milliseconds() { echo $(($(date +%s%N) / 1000000)); }
expect_picture() {
  local what=$1 seconds=$2
  shift 2
  local until=$(($(milliseconds) + seconds * 1000))
  while :; do
    window_shot "$tmp/shot.ppm"
    if "$compare" "$tmp/shot.ppm" "$@" "${tolerance[@]}" > "$tmp/differences"; then return 0; fi
    [ "$(milliseconds)" -lt "$until" ] || break
    sleep 0.05
  done
  cat "$tmp/differences" >&2
  local kept=${TMPDIR:-/tmp}/window_test_${FLIM_X_DEPTH:-24}_bits_${what// /_}.ppm
  cp "$tmp/shot.ppm" "$kept"
  fail "the window does not show the $what (screenshot kept in $kept)"
}

expect_picture title 3 "$tmp/expected/title.ppm"

# Keys go to the window under the mouse (no window manager here).
point_at $pointer_x $pointer_y
xdotool windowfocus "$window"
xdotool key shift
expect_picture "editor screen" 3 "$tmp/expected/editor.ppm" --pointer $pointer_x $pointer_y

# Another shape: black bars left and right, the mouse mapped through them.
# (At least twice the page in both directions, where every page pixel keeps
# window pixels of its own colour under sharp scaling.)
xdotool windowsize "$window" 1400 960
point_at $pointer_x $pointer_y
expect_picture "editor screen in a wide window" 3 "$tmp/expected/editor.ppm" --pointer $pointer_x $pointer_y

xdotool key d 4 0
expect_picture "delay being typed" 3 "$tmp/expected/typed.ppm"

xdotool key Return Print
for _ in $(seq 50); do
  cmp -s "$tmp/run/flim0001.png" "$tmp/expected/entered.png" 2> /dev/null && break
  sleep 0.1
done
[ -f "$tmp/run/flim0001.png" ] || fail "Print Screen wrote no flim0001.png"
cmp -s "$tmp/run/flim0001.png" "$tmp/expected/entered.png" ||
  fail "flim0001.png is not the visible page after the delay was entered"
# Beside it the page as seen: 640x480, through the window's scaler.
for _ in $(seq 50); do
  [ -s "$tmp/run/flim0001-640x480.png" ] && pngtopnm "$tmp/run/flim0001-640x480.png" > "$tmp/seen.ppm" 2> /dev/null &&
    break
  sleep 0.1
done
[ -s "$tmp/seen.ppm" ] || fail "Print Screen wrote no flim0001-640x480.png"
pngtopnm "$tmp/expected/entered.png" > "$tmp/entered.ppm"
"$scaled" "$tmp/entered.ppm" 640 480 "$tmp/seen_expected.ppm" || fail "scaled_picture failed"
[ "$(head -c 15 "$tmp/seen.ppm")" = "$(printf 'P6\n640 480\n255\n')" ] ||
  fail "flim0001-640x480.png is not 640x480: $(head -c 15 "$tmp/seen.ppm" | tr '\n' ' ')"
cmp -s <(tail -c 921600 "$tmp/seen.ppm") <(tail -c 921600 "$tmp/seen_expected.ppm") ||
  fail "flim0001-640x480.png is not the page at 640x480 as the window's scaler shows it"

# With the pointer on the strip's down arrow, any key that reaches the
# program scrolls the strip by one frame (" 2" to " 6"): the host keys must
# not. Ctrl+F5 is the other screenshot key; undo, redo and redo again leave
# the editor as it was.
point_at 620 300
xdotool key ctrl+z ctrl+y ctrl+shift+z ctrl+F5 x
expect_picture "strip scrolled by one frame" 3 "$tmp/expected/scrolled.ppm" --pointer 620 300
for _ in $(seq 50); do
  cmp -s "$tmp/run/flim0002.png" "$tmp/expected/entered.png" 2> /dev/null && break
  sleep 0.1
done
cmp -s "$tmp/run/flim0002.png" "$tmp/expected/entered.png" ||
  fail "Ctrl+F5 wrote no flim0002.png of the visible page"

# A click on the arrow scrolls the strip to its end from one frame before
# it. However the press and the release reach the window (in one batch of
# events, or in two with polls in between that see the button held), the
# strip cannot go further, so the picture is the same.
xdotool key x
xdotool click 1
expect_picture "strip scrolled to its end by a click" 3 "$tmp/expected/strip_end.ppm" --pointer 620 300

# Full screen without a window manager: the window keeps its size, and the
# picture is laid out for the size it really has, both ways. The key D
# (Frame Delay, left with Esc) after each switch shows when the switch has
# been handled: SDL puts the pointer back where it last saw it when it
# switches, so the mouse moves only after that.
xdotool key alt+Return d
expect_picture "Frame Delay asking in full screen" 3 "$tmp/expected/entry_full.ppm"
xdotool key Escape
point_at $pointer_x $pointer_y
expect_picture "editor screen in full screen" 3 "$tmp/expected/fullscreen.ppm" --pointer $pointer_x $pointer_y
xdotool key alt+Return d
expect_picture "Frame Delay asking after the switch back" 3 "$tmp/expected/entry_back.ppm"
xdotool key Escape
point_at 620 300
expect_picture "editor screen after the switch back" 3 "$tmp/expected/windowed.ppm" --pointer 620 300

# A burst of pointer moves and paint strokes with both buttons (red on the
# left, yellow on the right), as fast as xdotool sends them: afterwards the
# window shows exactly the page, as Ctrl+F5 saves it, with the pointer drawn
# where it is. A part of the window left unpainted shows as a difference.
# The colours are picked by quick clicks that come with the move to them in
# one batch (a tap on a touchpad): the moved pointer makes a picture, and
# the click must still reach the program.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r wx wy < <("$compare" --where "$WIDTH" "$HEIGHT" 30 113)
xdotool mousemove $((X + wx)) $((Y + wy)) click 1
read -r wx wy < <("$compare" --where "$WIDTH" "$HEIGHT" 30 312)
xdotool mousemove $((X + wx)) $((Y + wy)) click 3
burst=()
for i in $(seq 0 59); do
  read -r wx wy < <("$compare" --where "$WIDTH" "$HEIGHT" $((100 + i * 37 % 280)) $((50 + i * 53 % 240)))
  burst+=(mousemove $((X + wx)) $((Y + wy)))
  case $i in
    10) burst+=(mousedown 1) ;;
    25) burst+=(mouseup 1) ;;
    30) burst+=(mousedown 3) ;;
    50) burst+=(mouseup 3) ;;
  esac
done
xdotool "${burst[@]}"
point_at 300 200
# The key D asks for a delay once the program has taken every event before
# it, the strokes' included; Esc takes the question away again.
xdotool key d
expect_picture "Frame Delay asking after the burst" 3 "$tmp/expected/typed.ppm" --region 0 0 95 7
xdotool key Escape
expect_picture "Frame Delay's question gone" 3 "$tmp/expected/editor.ppm" --region 0 0 200 7
xdotool key ctrl+F5
for _ in $(seq 50); do
  [ -s "$tmp/run/flim0003.png" ] && pngtopnm "$tmp/run/flim0003.png" > "$tmp/page.ppm" 2> /dev/null && break
  sleep 0.1
done
[ -s "$tmp/page.ppm" ] || fail "Ctrl+F5 wrote no flim0003.png"
grid_colours=$(pnmcut -left 69 -top 26 -width 383 -height 280 "$tmp/page.ppm" | ppmhist -noheader)
grep -qE '^ *170 +0 +0[[:space:]]' <<< "$grid_colours" || fail "the left button painted nothing red"
grep -qE '^ *255 +255 +85[[:space:]]' <<< "$grid_colours" || fail "the right button painted nothing yellow"
expect_picture "page after a burst of moves and strokes" 3 "$tmp/page.ppm" --pointer-drawn 300 200

# Ctrl-Q is Exit to DOS: the program ends at once with status 0.
xdotool key ctrl+q
ended_with() {
  local why=$1 expected=${2:-0}
  for _ in $(seq 50); do
    kill -0 "$program" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2> /dev/null; then fail "FLIMMERK still runs after $why"; fi
  local status=0
  wait "$program" || status=$?
  program=
  [ "$status" -eq "$expected" ] || fail "FLIMMERK ended with status $status after $why: $(cat "$tmp/run/stderr.txt")"
}
ended_with "Ctrl-Q"
# Nothing of the clip changed: no recovery copy.
[ ! -e "$tmp/run/RECOVERY.CLI" ] || fail "Ctrl-Q with the clip as it started kept a RECOVERY.CLI"

# SDL's message box, which the editor shows where nobody reads its terminal
# (standard output is a file here) while its window is not on the screen:
# the one window on the screen without a class, after the root window that
# the search finds first. It takes keys once focused; Return closes it.
dismiss_box() {
  local box=''
  for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --classname '^$' | sed -n '2p')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box appeared $1"
  xdotool windowfocus "$box" key Return
}

# A new run that stores the viewer into the first frame: the clip then
# differs from the one it started with. Copies of ended sessions in the
# folder are told in a box first.
start_and_store() {
  local which=$1
  (cd "$tmp/run" && exec "$flimmerk" > stdout.txt 2> stderr.txt) &
  program=$!
  if compgen -G "$tmp/run/RECOVER*.CLI" > /dev/null; then dismiss_box "at the $which start, with a recovery copy there"; fi
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^untitled - Flimmerkin$' | head -n1) ||
    fail "no window appeared the $which time"
  point_at $pointer_x $pointer_y
  xdotool key shift
  expect_picture "editor screen the $which time" 3 "$tmp/expected/editor.ppm" --pointer $pointer_x $pointer_y
  point_at 600 40
  xdotool click 3
  # The title marks the clip unsaved once the store is done.
  timeout 5 xdotool search --sync --name '^\*untitled - Flimmerkin$' > /dev/null ||
    fail "the title does not mark the stored clip unsaved the $which time"
}

# The clip the run kept must be the stored one.
kept_the_clip() {
  [ -f "$tmp/run/RECOVERY.CLI" ] || fail "$1 after a store kept no RECOVERY.CLI"
  cmp -s "$tmp/run/RECOVERY.CLI" "$tmp/expected/STORED.CLI" || fail "RECOVERY.CLI after $1 is not the stored clip"
  rm "$tmp/run/RECOVERY.CLI"
}

# Closing the window ends the program like Exit to DOS; a frame stored
# just before is kept in RECOVERY.CLI, and the terminal says so.
start_and_store second
"$close" "$window" || fail "could not ask the window to close"
dismiss_box "after the window was closed"
ended_with "its window was closed"
[ -f "$tmp/run/RECOVERY.CLI" ] || fail "closing the window after a store kept no RECOVERY.CLI"
[ "$(stat -c %s "$tmp/run/RECOVERY.CLI")" -eq 22007 ] || fail "RECOVERY.CLI is not a whole clip"
grep -q "kept as RECOVERY.CLI" "$tmp/run/stdout.txt" || fail "the terminal does not say that RECOVERY.CLI was kept"

kept_the_clip "closing the window"

# Closing the terminal it was started from (a hang-up) ends it the same way.
start_and_store third
kill -HUP "$program"
dismiss_box "after a hang-up"
ended_with "a hang-up"
kept_the_clip "a hang-up"

# A kill -9 gives the program no ending at all: the copy it kept as it went
# (a second after the store) is what is left, whole, and each session under
# a name of its own, none written over by the next.
copies=(RECOVERY RECOVER1 RECOVER2)
for kill in 1 2 3; do
  start_and_store "killed $kill"
  copy=$tmp/run/${copies[kill - 1]}.CLI
  for _ in $(seq 50); do
    [ -e "$copy" ] && break
    sleep 0.1
  done
  kill -KILL "$program"
  wait "$program" 2> /dev/null || true
  program=
done
for copy in "${copies[@]}"; do
  [ -f "$tmp/run/$copy.CLI" ] || fail "three kill -9 after a store left no $copy.CLI within 5 seconds"
  cmp -s "$tmp/run/$copy.CLI" "$tmp/expected/STORED.CLI" || fail "$copy.CLI after a kill -9 is not the stored clip"
  rm "$tmp/run/$copy.CLI"
done
for left in "$tmp"/run/.*.saving; do
  [ -e "$left" ] && fail "a temporary file was left behind: $left"
done

# Another client destroys the window: as if it was closed.
start_and_store fourth
xdotool windowclose "$window"
# (No box: the X errors on the window it lost leave SDL nothing to show one with.)
ended_with "its window was destroyed"
kept_the_clip "the window destroyed"

# The X server drops the connection (xkill does this): the clip is kept, one
# line says why the editor ended, and the status is 1.
start_and_store fifth
xdotool windowkill "$window"
ended_with "its connection was killed" 1
grep -q "kept as RECOVERY.CLI" "$tmp/run/stdout.txt" || fail "the terminal does not say where the clip went"
kept_the_clip "the connection killed"
grep -q "connection to the X server was lost" "$tmp/run/stderr.txt" || fail "no line says the connection was lost"

# The X server itself goes: the same. (The last run: no server is left.)
start_and_store sixth
kill "$xvfb"
wait "$xvfb" 2> /dev/null || true
xvfb=
ended_with "the X server went" 1
kept_the_clip "the X server gone"
echo "window test passed"
