#!/usr/bin/env bash
# What an idle FLIMMERK costs: the share of one core its process uses and
# its resident memory, on a private X server, first at the title screen and
# then at the editor screen with the mouse resting on it.
#
#   bench/idle_cpu.sh [FLIMMERK] [WORKDIR] [SECONDS]
#
# Defaults: build/editor/FLIMMERK, build/work (which holds flim.GFX), 10 s at
# the editor screen. The title screen stays up for ten seconds only, so it is
# measured for 9. Needs Xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flimmerk=$(realpath "${1:-$here/build/editor/FLIMMERK}")
workdir=$(realpath "${2:-$here/build/work}")
seconds=${3:-10}

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "idle_cpu.sh needs $tool" >&2; exit 2; }
done
[ -x "$flimmerk" ] || { echo "no FLIMMERK at $flimmerk (build it first)" >&2; exit 2; }
[ -f "$workdir/flim.GFX" ] || { echo "no flim.GFX in $workdir" >&2; exit 2; }

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/window/private_x.sh"

start_private_x || exit 1

cp "$workdir/flim.GFX" "$tmp/"
(cd "$tmp" && exec "$flimmerk" > /dev/null 2> "$tmp/stderr.txt") &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Flimmerkin$' | head -n1) ||
  { echo "no window appeared: $(cat "$tmp/stderr.txt")" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
# utime + stime, in clock ticks (the fields after the parenthesised name).
cpu_ticks() { sed 's/^.*) //' "/proc/$program/stat" | awk '{print $12 + $13}'; }
status_field() { awk -v f="$1:" '$1 == f {$1 = ""; sub(/^ /, ""); print}' "/proc/$program/status"; }

measure() {
  local what=$1 span=$2 before after
  before=$(cpu_ticks)
  sleep "$span"
  after=$(cpu_ticks)
  awk -v w="$what" -v t=$((after - before)) -v s="$span" -v hz="$ticks_per_second" \
      -v rss="$(status_field VmRSS)" -v threads="$(status_field Threads)" \
      'BEGIN { printf "%-14s CPU %5.2f%% of one core over %s s (%d ticks), VmRSS %s, threads %s\n",
               w ":", 100 * t / hz / s, s, t, rss, threads }'
}

measure "title screen" 9

# A shift key ends the title and leaves nothing for the command loop.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key shift
sleep 1
measure "editor screen" "$seconds"

# The pointer moving over the edit grid, about 100 moves a second: a circle
# of 200 points over the grid's middle, each move 10 ms after the last.
(
  end=$((SECONDS + seconds + 1))
  while [ $SECONDS -lt $end ]; do
    for i in $(seq 0 199); do
      awk -v i="$i" -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        a = 6.2832 * i / 200; printf "mousemove %d %d sleep 0.01\n", x + w * (0.37 + 0.15 * cos(a)), y + h * (0.47 + 0.2 * sin(a)) }'
    done
  done | xdotool - > /dev/null 2>&1
) &
mover=$!
sleep 0.5
measure "pointer moving" "$seconds"
kill "$mover" 2> /dev/null || true
