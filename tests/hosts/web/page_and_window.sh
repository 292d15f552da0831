#!/usr/bin/env bash
# The page's canvas and the real window, pixel for pixel, at the same sizes:
# page_and_window.js keeps the page's canvas at three screen sizes (the
# title, the editor screen with the pointer over the grid, the pointer cut
# off at the picture's lower right corner), then FLIMMERK's window on a
# private X server is made each canvas's size, given the same input, and
# must show the same pixels, bars included. Both hosts draw through one
# scaler (hosts/common/scaler), so any difference is one host's own.
#
#   page_and_window.sh SITE NPMDIR FLIMMERK WORKDIR window_compare
#
# SITE is the built page (scripts/web.sh --no-serve), WORKDIR holds
# flim.GFX, window_compare says where a page pixel's centre lies in a window.
# Exit status 77 (skipped) when the page, the browser or the X tools are
# missing.
set -euo pipefail
site=$1 npmdir=$2 flimmerk=$3 workdir=$4 compare=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/hosts/web/page_support.sh
source "$here/page_support.sh"
# shellcheck source=tests/hosts/sdl/window_support.sh
source "$here/../sdl/window_support.sh"

require_tools Xvfb xdotool xwd xwdtopnm pnmcut
start_browser_test "$site" "$npmdir"
xvfb='' program=''
cleanup() {
  local pid
  for pid in "$server" "$program" "$xvfb"; do
    if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; fi
  done
  wait 2> /dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

serve_site "$site" "$tmp/server.log" || exit 1
mkdir "$tmp/page" "$tmp/run"
NODE_PATH="$npmdir/node_modules" node "$here/page_and_window.js" "http://127.0.0.1:$port/" "$tmp/page"

start_private_x || fail "no X server"

# The pointer away from the window until the editor screen.
xdotool mousemove 1599 1199
cp "$workdir/flim.GFX" "$tmp/run/"
(cd "$tmp/run" && exec "$flimmerk" > stdout.txt 2> stderr.txt) &
program=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name 'Flimmerkin' | head -n1) ||
  fail "no window appeared: $(cat "$tmp/run/stderr.txt")"

# The window's pixels against the page's PPM of the same state and size:
# how many differ, where, and by how many levels at most.
differences() {
  python3 - "$1" "$2" << 'EOF'
import re, sys
def ppm(path):
    b = open(path, 'rb').read()
    m = re.match(rb'P6\s+(\d+)\s+(\d+)\s+(\d+)\s', b)
    w, h, top = int(m.group(1)), int(m.group(2)), int(m.group(3))
    data = b[m.end():]
    if top > 255:
        # xwdtopnm writes 16 bits a level: an 8-bit level v as v * 257 (high
        # byte v, low byte v) when maxval is 65535, which needs no arithmetic.
        high, low = data[0:2 * w * h * 3:2], data[1:2 * w * h * 3:2]
        if top == 65535 and high == low:
            data = high
        else:
            data = bytes((data[2 * k] << 8 | data[2 * k + 1]) * 255 // top for k in range(w * h * 3))
    return w, h, data
ww, wh, window = ppm(sys.argv[1])
pw, ph, page = ppm(sys.argv[2])
if (ww, wh) != (pw, ph):
    print(f'the window is {ww}x{wh}, the canvas {pw}x{ph}')
    sys.exit(1)
if window == page:
    sys.exit(0)
wrong = [k // 3 for k in range(0, len(page), 3) if window[k:k + 3] != page[k:k + 3]]
xs = [k % pw for k in wrong]
ys = [k // pw for k in wrong]
worst = max(abs(window[3 * k + c] - page[3 * k + c]) for k in wrong for c in range(3))
first = wrong[0]
print(f'{len(wrong)} pixels differ in x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}, by up to {worst} levels; '
      f'({first % pw},{first // pw}): window {tuple(window[3 * first:3 * first + 3])}, '
      f'page {tuple(page[3 * first:3 * first + 3])}')
sys.exit(1)
EOF
}

# Waits up to 3 s for the window to show what the page showed.
expect_page() {
  local state=$1 w=$2 h=$3
  local until=$(($(date +%s) + 3))
  while :; do
    window_shot "$tmp/shot.ppm"
    if differences "$tmp/shot.ppm" "$tmp/page/${state}_${w}x${h}.ppm" > "$tmp/differences"; then return 0; fi
    [ "$(date +%s)" -lt "$until" ] || break
    sleep 0.1
  done
  fail "at ${w}x${h}, $state: $(cat "$tmp/differences")"
}

mapfile -t sizes < "$tmp/page/sizes.txt"
# The title first at every size: it ends by itself after ten seconds.
for size in "${sizes[@]}"; do
  read -r w h <<< "$size"
  xdotool windowsize "$window" "$w" "$h"
  expect_page title "$w" "$h"
done
first=1
for size in "${sizes[@]}"; do
  read -r w h <<< "$size"
  xdotool windowsize "$window" "$w" "$h"
  point_at 201 151
  if [ "$first" = 1 ]; then xdotool key shift; fi
  first=0
  expect_page editor "$w" "$h"
  point_at 636 346
  expect_page corner "$w" "$h"
done
echo "the window equals the page's canvas at ${sizes[*]}"
