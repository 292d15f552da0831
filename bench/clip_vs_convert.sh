#!/usr/bin/env bash
# The whole process, as a script sees it: flimmerk-clip gif of an 8-frame
# clip against ImageMagick's convert -delay 10 -loop 0 of the same 8 frames
# as PNGs, side by side in one run (hyperfine when installed, else a loop of
# RUNS runs each, timed with date +%s%N), and the ratio of the two. Beside
# them, flimmerk-clip --version: starting the program and doing nothing, the
# floor under any run of it.
#
#   bench/clip_vs_convert.sh [BUILD_DIR] [RUNS]
#
# Defaults: build (with tools/flimmerk-clip and tools/flimmerk-replay), 200.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
runs=${2:-200}
clip_tool=$build/tools/flimmerk-clip
replay=$build/tools/flimmerk-replay
for f in "$clip_tool" "$replay" "$build/work/flim.GFX"; do
  [ -e "$f" ] || { echo "no $f (build first)" >&2; exit 2; }
done
# ImageMagick's own program, not a wrapper that a PATH may put before it.
convert=""
for c in /usr/bin/convert-im6.q16 /usr/bin/magick /usr/bin/convert; do
  if [ -x "$c" ]; then convert=$c; break; fi
done
if [ -z "$convert" ]; then
  echo "Installing imagemagick for the comparison"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends imagemagick
  convert=/usr/bin/convert
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/work/flim.GFX" .
"$replay" "$here/tests/fixtures/all_frames.replay" > /dev/null
"$clip_tool" frames all.CLI -o 'f{frame}.png'
frames=(f1.png f2.png f3.png f4.png f5.png f6.png f7.png f8.png)
echo "flimmerk-clip: $(file -b "$clip_tool" | cut -d, -f1-4)"
echo "ImageMagick:   $convert ($("$convert" -version | head -1))"

if command -v hyperfine > /dev/null; then
  hyperfine -N --warmup 20 --runs "$runs" \
    "$clip_tool gif all.CLI -o a.gif" \
    "$convert -delay 10 -loop 0 ${frames[*]} b.gif" \
    "$clip_tool --version"
  exit 0
fi

# Mean wall time of one run in microseconds.
time_runs() {
  local start end
  for _ in $(seq 20); do "$@" > /dev/null; done
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$@" > /dev/null; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
# Interleaved rounds, so that a change in the machine's load falls on both.
ours=0 theirs=0 floor=0
for _ in 1 2 3 4 5; do
  ours=$((ours + $(time_runs "$clip_tool" gif all.CLI -o a.gif)))
  theirs=$((theirs + $(time_runs "$convert" -delay 10 -loop 0 "${frames[@]}" b.gif)))
  floor=$((floor + $(time_runs "$clip_tool" --version)))
done
ours=$((ours / 5)) theirs=$((theirs / 5)) floor=$((floor / 5))
echo "flimmerk-clip gif:                  ${ours} us a run (mean of $((5 * runs)), a shell's fork included)"
echo "convert -delay 10 -loop 0 (8 PNGs): ${theirs} us a run"
echo "flimmerk-clip --version:            ${floor} us a run"
echo "ratio: convert takes $(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.1f", a / b }') times as long"
