#!/usr/bin/env bash
# Measures the editor's web page (bench/web_measure.js) in headless Chromium:
# the sizes of its files, raw and gzipped, the time to the title picture
# (beside an empty page that paints one canvas),
# playback periods, idle CPU and the pointer's delay. Builds the page and a
# clip of eight different frames first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/web.sh --no-serve > /dev/null
cmake --build build-web/native --target flimmerk-replay > /dev/null

site=build-web/site
echo "files of the page (raw / gzip -9):"
files=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
for f in $files; do
  printf '  %-22s %7d / %6d bytes\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9c "$site/$f" | wc -c)"
done
printf '  %-22s %7d / %6d bytes\n' all "$(cd "$site" && cat $files | wc -c)" \
  "$(cd "$site" && for f in $files; do gzip -9c "$f"; done | wc -c)"

# shellcheck source=tests/hosts/web/page_support.sh
source tests/hosts/web/page_support.sh
make_scratch

# Frame k has cell (k, 0) in blue: frames 1-5 stored from the first strip
# position, 6-8 after scrolling down three frames.
cp build-web/native/work/flim.GFX "$tmp/"
{
  echo "key Shift"
  echo "wait 300"
  for k in 0 1 2 3 4 5 6 7; do
    echo "click left $((69 + 8 * k)) 26"
    if [ $k -lt 5 ]; then
      echo "click right 600 $((30 + 53 * k))"
    else
      [ $k -eq 5 ] && printf 'click left 620 300\nwait 50\nclick left 620 300\nwait 50\nclick left 620 300\nwait 50\n'
      echo "click right 600 $((30 + 53 * (k - 3)))"
    fi
  done
  printf 'key S\nwait 50\ntype EIGHT\nkey Enter\nwait 100\n'
} > "$tmp/eight.replay"
(cd "$tmp" && "$top/build-web/native/tools/replay/flimmerk-replay" eight.replay > /dev/null)

npmdir=build-web/npm
install_playwright "$npmdir"
# The site and, beside it, an empty page that paints one canvas of the
# picture's size, the least a page that shows a picture does.
mkdir "$tmp/served"
ln -s "$top/$site" "$tmp/served/site"
cat > "$tmp/served/empty.html" << 'PAGE'
<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>empty</title></head>
<body style="margin: 0; background: #000">
<canvas id="screen" width="640" height="350"></canvas>
<script>
  const c = document.getElementById('screen').getContext('2d', { alpha: false });
  c.putImageData(new ImageData(new Uint8ClampedArray(640 * 350 * 4).fill(255), 640, 350), 0, 0);
  window.painted = performance.now();
</script>
</body></html>
PAGE
serve_site "$tmp/served" "$tmp/server.log" || exit 1
NODE_PATH="$npmdir/node_modules" node bench/web_measure.js "http://127.0.0.1:$port/site/" \
  "http://127.0.0.1:$port/empty.html" "$tmp/EIGHT.CLI"
