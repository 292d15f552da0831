#!/usr/bin/env bash
# The editor's web page in headless Chromium (SCRIPT: browser_test.js or
# screens_test.js), against the pictures and clips flimmerk-replay makes from
# the same input.
#
#   browser_test.sh SITE flimmerk-replay WORKDIR NPMDIR scaled_picture SCRIPT flimmerk-clip
#
# SITE is the built page (scripts/web.sh --no-serve), WORKDIR holds flim.GFX,
# NPMDIR is where playwright-core is installed, scaled_picture scales a page
# as the window does. Exit status 77 (skipped) when the page or the browser
# is missing.
set -euo pipefail
site=$1 replay=$2 workdir=$3 npmdir=$4 scaler=$5 script=$6 converter=$7
here=$(cd "$(dirname "$0")" && pwd)

for tool in chromium node npm python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done
if [ ! -f "$site/flimmerk.wasm" ]; then
  echo "skipped: no page in $site (scripts/web.sh --no-serve builds it)" >&2
  exit 77
fi
# The page is built outside this build: one older than a file it is made of
# would show an old editor.
top=$(cd "$here/../.." && pwd)
newer=$(find "$top" \( -path "$top/build*" -o -path "$top/tests" -o -path "$top/bench" -o -path "$top/fuzz" \
                       -o -path "$top/work" -o -path "$top/.git" -o -name node_modules \) -prune -o \
             -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' -o -name '*.html' -o -name '*.css' \
                       -o -name CMakeLists.txt -o -name '*.cmake' -o -path "$top/assets/*" \) \
             -newer "$site/flimmerk.wasm" -print | head -n 3)
if [ -n "$newer" ]; then
  echo "FAILED: the page in $site is older than what it is built from; scripts/web.sh --no-serve builds it anew." >&2
  echo "Changed since: ${newer//$'\n'/, }" >&2
  exit 1
fi

# shellcheck source=page_support.sh
source "$here/page_support.sh"
install_playwright "$npmdir"

tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2> /dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir "$tmp/expected"
cp "$workdir/flim.GFX" "$tmp/expected/"
cat > "$tmp/expected/web.replay" << 'SCRIPT'
wait 500
shot title.ppm
move 201 151
key Shift
wait 300
shot editor.ppm
click left 69 26
click right 77 26
click right 600 30
wait 100
shot painted.ppm
key S
wait 50
type WEB
key Enter
wait 100
shot saved.ppm
click left 30 114
click left 69 26
click right 600 30
key S
wait 50
type OTHER
key Enter
wait 100
SCRIPT
(cd "$tmp/expected" && "$replay" web.replay > /dev/null) || {
  echo "FAILED: flimmerk-replay could not make the expected pictures" >&2
  exit 1
}

serve_site "$site" "$tmp/server.log" || { echo "FAILED: the static server did not start" >&2; exit 1; }

NODE_PATH="$npmdir/node_modules" node "$here/$script" "http://127.0.0.1:$port/" "$tmp/expected" "$scaler" "$converter"
