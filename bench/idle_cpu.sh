#!/usr/bin/env bash
# What the real window costs, measured in one run on a private X server:
# the time from starting FLIMMERK to its mapped window, the share of one core
# that FLIMMERK and the X server use at the title, at rest on the editor
# screen, while the pointer moves over the edit grid (about 100 moves a
# second) and while it paints there (the same moves with the left button
# held), how often FLIMMERK's threads wake a second in each, resident
# memory, and how many pictures the window handed to the X server against
# how many pointer moves it saw, with the time from an input to the picture
# that shows it. Prints one table.
#
#   bench/idle_cpu.sh [FLIMMERK] [WORKDIR] [SECONDS]
#
# Defaults: build/editor/FLIMMERK, build/work (which holds flim.GFX), 10 s
# for each of the editor screen's two states. The title screen stays up for
# ten seconds only, so it is measured for 8. Needs Xvfb, xdotool and
# build/bench/flim_window_start (built with the benchmarks).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flimmerk=$(realpath "${1:-$here/build/editor/FLIMMERK}")
workdir=$(realpath "${2:-$here/build/work}")
seconds=${3:-10}
starter=$here/build/bench/flim_window_start

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "idle_cpu.sh needs $tool" >&2; exit 2; }
done
[ -x "$flimmerk" ] || { echo "no FLIMMERK at $flimmerk (build it first)" >&2; exit 2; }
[ -x "$starter" ] || { echo "no $starter (build the benchmarks first)" >&2; exit 2; }
[ -f "$workdir/flim.GFX" ] || { echo "no flim.GFX in $workdir" >&2; exit 2; }

# shellcheck source=../tests/hosts/sdl/private_x.sh
source "$(dirname "$0")/../tests/hosts/sdl/private_x.sh"

start_private_x || exit 1

cp "$workdir/flim.GFX" "$tmp/"
# A state folder of its own: recovery copies in the user's would be told in a
# box before the window appears.
mkdir -p "$tmp/state"
read -r mapped_ms program window < <(cd "$tmp" && XDG_STATE_HOME="$tmp/state" FLIMMERK_WINDOW_STATS=1 "$starter" "$flimmerk" \
  2> "$tmp/stderr.txt") || { echo "no window appeared: $(cat "$tmp/stderr.txt")" >&2; exit 1; }

# The time a process has spent on a core, in nanoseconds (the scheduler's
# own count, finer than the clock ticks of /proc/PID/stat).
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
status_kb() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }
percent() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%.3f%%", 100 * t / 1e9 / s }'; }

# How often the program's threads have gone to sleep and been woken: the
# voluntary switches of all its threads.
wakeups() { cat /proc/"$1"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" {n += $2} END {print n}'; }

# Sets cpu_program and cpu_server to the nanoseconds each used over SPAN
# seconds, and wakes to the program's wake-ups a second.
measure() {
  local span=$1 p0 x0 w0
  p0=$(cpu_ns "$program")
  x0=$(cpu_ns "$xvfb")
  w0=$(wakeups "$program")
  sleep "$span"
  cpu_program=$(($(cpu_ns "$program") - p0))
  cpu_server=$(($(cpu_ns "$xvfb") - x0))
  wakes=$(awk -v a="$w0" -v b="$(wakeups "$program")" -v s="$span" 'BEGIN { printf "%.1f", (b - a) / s }')
}

# The window's own counts (FLIMMERK_WINDOW_STATS): it writes them to stderr
# when it opens and when asked with SIGUSR1. (An older FLIMMERK writes none,
# and the signal would end it.)
stats() {
  grep -q '^window stats' "$tmp/stderr.txt" || return 0
  local before
  before=$(grep -c '^window stats' "$tmp/stderr.txt" || true)
  kill -USR1 "$program"
  for _ in $(seq 50); do
    [ "$(grep -c '^window stats' "$tmp/stderr.txt" || true)" -gt "$before" ] && break
    sleep 0.02
  done
  grep '^window stats' "$tmp/stderr.txt" | tail -n1
}
field() { sed -n "s/.* \([0-9.]*\) $1.*/\1/p" <<< "$2"; }

title_span=8
measure $title_span
title_program=$cpu_program title_server=$cpu_server title_wakes=$wakes

# A shift key ends the title and leaves nothing for the command loop.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key shift
sleep 1
measure "$seconds"
rest_program=$cpu_program rest_server=$cpu_server rest_wakes=$wakes
rest_rss=$(status_kb "$program" VmRSS)

# The pointer moving over the edit grid, about 100 moves a second: a circle
# of 200 points over the grid's middle, each move 10 ms after the last.
awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
  for (i = 0; i < 200; i++) {
    a = 6.2832 * i / 200
    printf "mousemove %d %d sleep 0.01\n", x + w * (0.37 + 0.15 * cos(a)), y + h * (0.47 + 0.2 * sin(a))
  } }' > "$tmp/circle"
# The mover runs in a process group of its own, the loop and the xdotool it
# feeds, so that stopping it stops both: an xdotool left running would go on
# moving the pointer through the next sample.
circle() {
  # shellcheck disable=SC2016 # the inner shell expands them
  setsid bash -c 'end=$((SECONDS + $2 + 2))
    while [ $SECONDS -lt $end ]; do cat "$1"; done | xdotool - > /dev/null 2>&1' mover "$tmp/circle" "$seconds" &
  mover=$!
  sleep 0.5
}
stop_mover() {
  kill -- "-$mover" 2> /dev/null || true
  wait "$mover" 2> /dev/null || true
  # Nothing of it may be left.
  for _ in $(seq 50); do
    pgrep -g "$mover" > /dev/null || return 0
    sleep 0.02
  done
  echo "the pointer mover did not stop" >&2
  exit 1
}
circle
before=$(stats)
measure "$seconds"
after=$(stats)
move_program=$cpu_program move_server=$cpu_server move_wakes=$wakes
move_rss=$(status_kb "$program" VmRSS)
stop_mover

# The same circle with the left button held: a stroke of paint.
xdotool mousedown 1
circle
measure "$seconds"
paint_program=$cpu_program paint_server=$cpu_server paint_wakes=$wakes
stop_mover
xdotool mouseup 1
peak_rss=$(status_kb "$program" VmHWM)
threads=$(status_kb "$program" Threads)

per_second() {
  [ -n "$1" ] && [ -n "$2" ] || return 0
  awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.1f", (b - a) / s }'
}
presents=$(per_second "$(field presents "$before")" "$(field presents "$after")" "$seconds")
moves=$(per_second "$(field 'pointer moves' "$before")" "$(field 'pointer moves' "$after")" "$seconds")
latency_mean=$(sed -n 's/.*input to picture \([0-9.]*\) ms mean.*/\1/p' <<< "$after")
latency_max=$(sed -n 's/.*mean, \([0-9.]*\) ms max.*/\1/p' <<< "$after")
latency_count=$(sed -n 's/.* ms max (\([0-9]*\), .*/\1/p' <<< "$after")
latency_late=$(sed -n 's/.* ms max ([0-9]*, \([0-9]*\) over a refresh.*/\1/p' <<< "$after")
within=$(awk -v n="$latency_count" -v l="$latency_late" 'BEGIN { if (n > 0) printf "%.1f%%", 100 * (n - l) / n }')
refresh=$(sed -n 's/.*refresh \([0-9.]*\) ms.*/\1/p' <<< "$after")
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }

echo "| What | FLIMMERK | wake-ups a second | X server |"
echo "|---|---|---|---|"
echo "| start-up to mapped window | ${mapped_ms} ms | | |"
echo "| title screen, ${title_span} s | $(percent "$title_program" $title_span) | $title_wakes | $(percent "$title_server" $title_span) |"
echo "| editor screen at rest, ${seconds} s | $(percent "$rest_program" "$seconds") | $rest_wakes | $(percent "$rest_server" "$seconds") |"
echo "| pointer moving over the grid, ${seconds} s | $(percent "$move_program" "$seconds") | $move_wakes | $(percent "$move_server" "$seconds") |"
echo "| painting: the same moves, left button held, ${seconds} s | $(percent "$paint_program" "$seconds") | $paint_wakes | $(percent "$paint_server" "$seconds") |"
echo "| pictures handed to the X server / pointer moves, a second, moving | ${presents:-?} / ${moves:-?} | | |"
echo "| input to picture, mean / max; within one refresh (${refresh:-?} ms) | ${latency_mean:-?} / ${latency_max:-?} ms; ${within:-?} | | |"
echo "| resident memory at rest / moving / peak | $(mb "$rest_rss") / $(mb "$move_rss") / $(mb "$peak_rss") | | |"
echo "| threads | $threads | | |"
