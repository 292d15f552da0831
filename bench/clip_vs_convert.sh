#!/usr/bin/env bash
# The whole process, as a script sees it: every flimmerk-clip subcommand on
# an 8-frame clip, ImageMagick doing the same jobs on the same pictures, and
# flimmerk-clip --version (starting the program and doing nothing, the floor
# under any run of it), interleaved in one run by flim_spawn_timer (each
# round runs every command once, in a turning order). Prints each median
# and mean, the ratio against ImageMagick where it does the same job, and
# the difference and ratio against --version.
#
#   bench/clip_vs_convert.sh [BUILD_DIR] [ROUNDS] [FOLDER]
#
# Defaults: build (with tools/clip/flimmerk-clip, tools/replay/flimmerk-replay and
# bench/flim_spawn_timer: the default preset), 300, and a new folder in
# $TMPDIR (or /tmp). FOLDER: the folder on whose file system the runs
# read and write (a new folder is made in it and removed), to compare
# file systems: every output of a round replaces the one of the round
# before, as a script converting again would.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
rounds=${2:-300}
clip_tool=$build/tools/clip/flimmerk-clip
replay=$build/tools/replay/flimmerk-replay
timer=$build/bench/flim_spawn_timer
for f in "$clip_tool" "$replay" "$timer" "$build/work/flim.GFX"; do
  [ -e "$f" ] || { echo "no $f (build the default preset first)" >&2; exit 2; }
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

work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/clip_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$build/work/flim.GFX" .
"$replay" "$here/tests/fixtures/all_frames.replay" > /dev/null
"$clip_tool" frames all.CLI -o 'f{frame}.png'
"$clip_tool" sheet all.CLI -o sheet.png
frames="f1.png f2.png f3.png f4.png f5.png f6.png f7.png f8.png"
echo "flimmerk-clip: $(file -b "$clip_tool" | cut -d, -f1-4)"
echo "ImageMagick:   $convert ($("$convert" -version | head -1))"
echo "rounds:        $rounds, interleaved; machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "file system:   $(stat -f -c %T "$work") ($work)"

cat > commands.txt << LIST
version: $clip_tool --version
gif: $clip_tool gif all.CLI -o a.gif
webp: $clip_tool webp all.CLI -o w.webp
sheet: $clip_tool sheet all.CLI -o s.png --data s.json
frames: $clip_tool frames all.CLI -o o{frame}.png
import: $clip_tool import sheet.png -o b.CLI
info: $clip_tool info all.CLI
thumbnail: $clip_tool thumbnail all.CLI t.png 128
im-gif: $convert -delay 10 -loop 0 $frames c.gif
im-webp: $convert -delay 10 -loop 0 $frames -define webp:lossless=true c.webp
im-sheet: $convert $frames +append c.png
im-crop: $convert sheet.png -crop 48x47 +repage c%d.png
LIST
"$timer" commands.txt "$rounds" > times.tsv

median() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' times.tsv; }
mean() { awk -F'\t' -v n="$1" '$1 == n { print $3 }' times.tsv; }
floor=$(median version)
printf '%-22s %9s %9s %12s %12s %14s\n' "" "median us" "mean us" "- --version" "x --version" "ImageMagick x"
row() {
  local name=$1 theirs=$2 m
  m=$(median "$name")
  printf '%-22s %9s %9s %+12s %12s %14s\n' "flimmerk-clip $name" "$m" "$(mean "$name")" "$((m - floor))" \
    "$(awk -v a="$m" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')" \
    "$([ -n "$theirs" ] && awk -v a="$(median "$theirs")" -v b="$m" 'BEGIN { printf "%.1f", a / b }')"
}
printf '%-22s %9s %9s\n' "flimmerk-clip --version" "$floor" "$(mean version)"
row gif im-gif
row webp im-webp
row sheet im-sheet
row frames im-crop
row import im-crop
row info ""
row thumbnail ""
for n in im-gif im-webp im-sheet im-crop; do
  printf '%-22s %9s %9s\n' "$n" "$(median "$n")" "$(mean "$n")"
done
echo "im-gif: convert -delay 10 -loop 0 (8 PNGs); im-webp: the same, -define webp:lossless=true;"
echo "im-sheet: convert (8 PNGs) +append;"
echo "im-crop: convert SHEET -crop 48x47 +repage (the sheet into 8 PNGs)."
